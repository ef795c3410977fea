// SPDX-License-Identifier: MIT
// device_soak: many Downloads and Uploads through the real device library against the emulator
// on a pseudo-terminal, with frames dropped and answers corrupted at random. Every transfer must
// end with exactly the device's bytes (Download) or exactly the section in the device (Upload),
// or report its error box and leave the section whole; none may run past its resend budget.
// Prints the counts; exits 1 on the first broken rule.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/SlotDrawing.h"
#include "editor/Transfer.h"
#include "logo/LogoBlock.h"
#include "tests/support/Bytes.h"
#include "tests/support/EmulatorProcess.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace vantrel;
using vantrel::testing::Bytes;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Run settings with their defaults; drop and corrupt are percentages handed to the faulty
// emulator, and seed is only the first seed, since each new faulty emulator takes the next one.
struct Options {
    unsigned rounds = 200;
    unsigned drop = 2;
    unsigned corrupt = 2;
    unsigned seed = 1;
    unsigned maxPayload = 512;
};

// Every broken rule ends here, so the run stops at the first one with exit status 1 and report
// never prints.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "device_soak: %s\n", what.c_str());
    std::exit(1);
}

// Arguments are read as name/value pairs; a value that is not a number becomes 0 through strtoul
// rather than being rejected.
Options Parse(int argc, char** argv) {
    Options options;
    // The loop stops before a trailing name that has no value; for example, "device_soak --rounds
    // 5" has argc 3, so i=1 reads 5 and the loop ends.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const unsigned value = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        if (name == "--rounds") {
            options.rounds = value;
        } else if (name == "--drop") {
            options.drop = value;
        } else if (name == "--corrupt") {
            options.corrupt = value;
        } else if (name == "--seed") {
            options.seed = value;
        } else if (name == "--max-payload") {
            options.maxPayload = value;
        } else {
            Fail(
                "usage: device_soak [--rounds N] [--drop PERCENT] [--corrupt PERCENT] "
                "[--seed N] [--max-payload M]");
        }
    }
    // With an even argc one name is left without a value, as in "device_soak --rounds" (argc 2),
    // where the loop never runs; an unknown name fails inside the loop before this check is
    // reached.
    if (argc % 2 == 0) {
        Fail("every option takes a value");
    }
    return options;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The next search starts one past the last match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// What the window shows and would send; the caption is checked on its own.
bool SameSection(const EditorState& a, const EditorState& b) {
    return a.document.section == b.document.section && a.document.slots == b.document.slots &&
           a.images == b.images && a.saveBmpEnabled == b.saveBmpEnabled;
}

// Rounds up: 4422 bytes in chunks of 63 gives 70 full chunks plus 12 bytes, so 71.
std::size_t Chunks(std::size_t length, std::size_t chunk) {
    return (length + chunk - 1) / chunk;
}

// The longest a transfer may take when every request uses up its resends: four tries of 1 s
// each (4 s for CLEAR), plus at most 1 s for BYE to leave and a second of slack.
Seconds DownloadBudget(std::size_t length, std::size_t maxPayload) {
    // Each read carries maxPayload-1 section bytes, and two requests come before the reads; for
    // example, 4422 bytes at payload 512 give 9 chunks, so 4*(2+9)+2 = 46 s, and an empty entry
    // gives 10 s.
    return Seconds(4.0 * static_cast<double>(2 + Chunks(length, maxPayload - 1)) + 2.0);
}
Seconds UploadBudget(std::size_t length, std::size_t maxPayload) {
    // Each write carries maxPayload-6 section bytes, and the extra 16 s covers CLEAR's longer
    // tries; for example, 4422 bytes at payload 512 give 9 chunks, so 4*(2+9)+16+2 = 62 s.
    return Seconds(4.0 * static_cast<double>(2 + Chunks(length, maxPayload - 6)) + 16.0 + 2.0);
}

// Keeps one editor state across rounds, so each Upload sends the section left by the Downloads
// before it, and one faulty emulator on the store, which is replaced only after a failed Upload.
class Soak {
public:
    // m_seed is declared after m_faulty, but startFaulty runs in the body, after every member is
    // initialised.
    explicit Soak(const Options& options)
        : m_options(options),
          m_store(m_folder.path() / "store"),
          m_entry(m_store / "01-03.bin"),
          m_seed(options.seed) {
        FormCreate(m_state);
        startFaulty();
    }

    void run() {
        const auto start = Clock::now();
        for (unsigned round = 0; round < m_options.rounds; ++round) {
            download();
            // A failed Download keeps the last good section, so Uploads are skipped only until the
            // first Download succeeds.
            if (m_state.document.sectionLength() == 0) {
                ++m_uploads["not tried: no section downloaded yet"];
                continue;
            }
            changeLogos(round);
            upload();
        }
        // The log of the current faulty emulator is counted before reset destroys it.
        collectLog();
        m_faulty.reset();
        report(Seconds(Clock::now() - start));
    }

private:
    void startFaulty() {
        // The post-increment gives the emulator started after a clean-line retry a new seed, so
        // its faults follow a new random sequence.
        m_faulty.emplace(
            m_store, std::vector<std::string>{"--drop", std::to_string(m_options.drop), "--corrupt",
                                              std::to_string(m_options.corrupt), "--seed",
                                              std::to_string(m_seed++), "--max-payload",
                                              std::to_string(m_options.maxPayload)});
        // Overwrites the variable, so the library opens the port of the emulator started last.
        setenv("GBP_COM4", m_faulty->port().c_str(), 1);
    }

    // Called once for each faulty emulator before it is destroyed, so the totals add up over all
    // of them.
    void collectLog() {
        const std::string log = m_faulty->log();
        m_dropped += Count(log, "dropped frame");
        m_corrupted += Count(log, "corrupted the answer");
    }

    // One error box with the title "Error" and one of the texts the operation may show.
    std::string OneErrorBox(const testing::ScriptedUserInterface& ui,
                            const std::vector<std::string>& allowed, const char* operation) {
        if (ui.boxes().size() != 1 || ui.boxes()[0].kind != "message" ||
            ui.boxes()[0].title != "Error" ||
            std::find(allowed.begin(), allowed.end(), ui.boxes()[0].text) == allowed.end()) {
            Fail(std::string(operation) + " showed other boxes than one error box");
        }
        // The box text becomes the key under which the outcome is counted.
        return ui.boxes()[0].text;
    }

    void checkEnd(const char* operation, Seconds took, Seconds budget) {
        // The caption must be back to the window title whether the transfer succeeded or failed.
        if (m_state.caption() != WindowTitle) {
            Fail(std::string(operation) + " left the caption at '" + m_state.caption() + "'");
        }
        if (took > budget) {
            Fail(std::string(operation) + " took " + std::to_string(took.count()) +
                 " s, past its budget of " + std::to_string(budget.count()) + " s");
        }
        // operator[] starts a new operation at 0.0, so the first time taken always becomes the
        // longest.
        m_longest[operation] = std::max(m_longest[operation], took.count());
    }

    void download() {
        // The entry is read before the Download so the result can be compared with the bytes the
        // device held; the budget is sized from that same length.
        const Bytes device = vantrel::testing::ReadBytesOrEmpty(m_entry);
        const auto before = std::make_unique<EditorState>(m_state);
        testing::ScriptedUserInterface ui;
        const auto start = Clock::now();
        Download(m_state, ui, 4);
        checkEnd("Download", Clock::now() - start,
                 DownloadBudget(device.size(), m_options.maxPayload));
        if (ui.boxes().empty()) {
            // A good Download means the section starts with exactly the entry's bytes and is zero
            // after them.
            const bool exact =
                std::equal(device.begin(), device.end(), m_state.document.section.begin()) &&
                std::all_of(
                    m_state.document.section.begin() + static_cast<std::ptrdiff_t>(device.size()),
                    m_state.document.section.end(), [](std::uint8_t b) { return b == 0; });
            if (!exact) {
                Fail("a Download took other bytes than the device's entry as good");
            }
            ++m_downloads["done"];
            return;
        }
        const std::string text = OneErrorBox(
            ui, {"Unable to initialize GBP mode", "Unable to read NVM entry"}, "Download");
        // A failed Download must leave everything the window shows and sends as it was before.
        if (!SameSection(*before, m_state)) {
            Fail("a failed Download changed the section, the logos or the buttons");
        }
        ++m_downloads[text];
    }

    // A new section for every Upload: the pixel bytes of both logos change, the headers stay.
    void changeLogos(unsigned round) {
        const std::uint32_t length = m_state.document.sectionLength();
        // The second block's offset is taken before any byte changes; its header bytes stay
        // untouched, so the offset stays valid.
        const std::uint32_t block2 = BlockOffset(m_state.document.section, kShutdownSlot);
        for (std::uint32_t i = 0; i < length; ++i) {
            const bool header = i < kBlockHeaderSize || (i >= block2 && i < block2 + 3u);
            if (!header) {
                // The added amount grows with the round and wraps modulo 256: round 0 adds 1,
                // round 2 adds 15.
                m_state.document.section[i] =
                    static_cast<std::uint8_t>(m_state.document.section[i] + round * 7 + 1);
            }
        }
        // Decoding both slots keeps the slots and images in step with the changed bytes, which
        // SameSection compares later.
        DecodeLogo(m_state, kStartupSlot);
        DecodeLogo(m_state, kShutdownSlot);
    }

    void upload() {
        const std::uint32_t length = m_state.document.sectionLength();
        // The bytes are copied before the Upload, so they can be compared with the stored entry
        // afterwards.
        const Bytes sent(m_state.document.section.begin(),
                         m_state.document.section.begin() + length);
        const auto before = std::make_unique<EditorState>(m_state);
        testing::ScriptedUserInterface ui;
        const auto start = Clock::now();
        // The budgets and outcomes counted here are those of the erase and the write alone.
        Upload(m_state, ui, 4, UploadOptions::withoutBackup());
        checkEnd("Upload", Clock::now() - start, UploadBudget(length, m_options.maxPayload));
        if (ui.boxes().empty()) {
            if (vantrel::testing::ReadBytesOrEmpty(m_entry) != sent) {
                Fail("an Upload reported no error, yet the device holds other bytes");
            }
            ++m_uploads["done"];
            return;
        }
        const std::string text =
            OneErrorBox(ui,
                        {"Unable to initialize GBP mode", "Unable to erase NVM entry",
                         "Unable to write NVM entry"},
                        "Upload");
        if (!SameSection(*before, m_state)) {
            Fail("a failed Upload changed the section in the program");
        }
        ++m_uploads[text];
        // A failed Upload may leave part of the section in the device, so it is completed before
        // the next Download reads the entry.
        retryOnACleanLine(sent);
    }

    void retryOnACleanLine(const Bytes& sent) {
        collectLog();
        // The faulty emulator is destroyed before the clean one starts on the same store.
        m_faulty.reset();
        {
            gbp::testing::EmulatorProcess clean(
                m_store, {"--max-payload", std::to_string(m_options.maxPayload)});
            setenv("GBP_COM4", clean.port().c_str(), 1);
            testing::ScriptedUserInterface ui;
            Upload(m_state, ui, 4, UploadOptions::withoutBackup());
            // The clean emulator must accept the whole section with no box and end with status 0.
            if (!ui.boxes().empty() || clean.stop() != 0 ||
                vantrel::testing::ReadBytesOrEmpty(m_entry) != sent) {
                Fail("a second Upload on a clean line did not complete the section");
            }
            ++m_uploads["completed by a second Upload on a clean line"];
        }
        // Restarts the faults with the next seed for the following rounds.
        startFaulty();
    }

    void report(Seconds took) const {
        std::printf(
            "device_soak: %u rounds, %u %% of frames dropped, %u %% of answers "
            "corrupted, largest payload %u, first seed %u\n",
            m_options.rounds, m_options.drop, m_options.corrupt, m_options.maxPayload,
            m_options.seed);
        std::printf("  faults injected: %zu frames dropped, %zu answers corrupted\n", m_dropped,
                    m_corrupted);
        for (const auto& [name, counts] :
             {std::pair{"Download", &m_downloads}, std::pair{"Upload", &m_uploads}}) {
            for (const auto& [text, count] : *counts) {
                std::printf("  %-8s %-45s %u\n", name, text.c_str(), count);
            }
        }
        for (const auto& [operation, seconds] : m_longest) {
            std::printf("  longest %s: %.2f s\n", operation.c_str(), seconds);
        }
        // Printed as fixed zeros because either kind of break would already have ended the run
        // through Fail.
        std::printf("  wrong sections taken as good: 0; transfers past their budget: 0\n");
        std::printf("  total time: %.0f s\n", took.count());
    }

    Options m_options;
    vantrel::testing::TempFolder m_folder;
    std::filesystem::path m_store;
    std::filesystem::path m_entry;
    EditorState m_state;
    // Kept optional so the faulty emulator can be destroyed and started again in place.
    std::optional<gbp::testing::EmulatorProcess> m_faulty;
    unsigned m_seed;
    std::size_t m_dropped = 0;
    std::size_t m_corrupted = 0;
    // Outcome counts keyed by the error-box text, "done", or the skip and retry labels.
    std::map<std::string, unsigned> m_downloads;
    std::map<std::string, unsigned> m_uploads;
    std::map<std::string, double> m_longest;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    auto soak = std::make_unique<Soak>(options);
    // Returns 0 only when every round kept every rule, since any break exits with 1 before this
    // point.
    soak->run();
    return 0;
}
