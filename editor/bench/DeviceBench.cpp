// SPDX-License-Identifier: MIT
// Download and Upload of a full logo section (two 96 × 92 logos, 4,422 bytes) against the
// device emulator pacing its line at 115,200 baud; each time is set against the line time of the
// bytes it moves: 0.384 s for the section, twice that for an Upload that first reads the
// device's section for its backup.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "editor/SlotDrawing.h"
#include "editor/Transfer.h"
#include "logo/LogoBlock.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr double kLineSeconds = 4422.0 * 10.0 / 115200.0;
// Each figure should stay within this multiple of its line time.
constexpr double kGoal = 1.10;
constexpr int kRounds = 5;

template <typename Operation>
double MedianSeconds(Operation operation) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        operation();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* name, double seconds, double lineSeconds) {
    const double ratio = seconds / lineSeconds;
    std::printf("%-22s %.3f s   ratio to %.3f s: %.3f%s\n", name, seconds, lineSeconds, ratio,
                ratio <= kGoal ? "" : "   (above the goal)");
}

}  // namespace

int main() {
    using namespace vantrel;
    vantrel::testing::TempFolder folder;
    gbp::testing::EmulatorProcess emulator(folder.path() / "store", {"--pace"});
    setenv("GBP_COM4", emulator.port().c_str(), 1);
    // The backups go into the temporary folder; after the first round they repeat the newest.
    setenv("XDG_DATA_HOME", (folder.path() / "data").c_str(), 1);
    testing::ScriptedUserInterface ui;
    EditorState state;
    FormCreate(state);

    const double download = MedianSeconds([&] { Download(state, ui, 4); });
    if (state.document.sectionLength() != 4422 || !ui.boxes().empty()) {
        std::fprintf(stderr, "the download did not bring a full section\n");
        return 1;
    }
    const double upload =
        MedianSeconds([&] { Upload(state, ui, 4, UploadOptions::withoutBackup()); });
    const double backedUp = MedianSeconds([&] { Upload(state, ui, 4); });
    if (!ui.boxes().empty()) {
        std::fprintf(stderr, "the upload failed: %s\n", ui.boxes().front().text.c_str());
        return 1;
    }
    std::printf(
        "Logo section transfer, 4,422 bytes, emulator paced at 115,200 baud "
        "(median of %d)\n",
        kRounds);
    Report("Download", download, kLineSeconds);
    Report("Upload, no backup", upload, kLineSeconds);
    Report("Upload with backup", backedUp, 2 * kLineSeconds);
    std::printf("goal: each ratio within %.2f\n", kGoal);
    return 0;
}
