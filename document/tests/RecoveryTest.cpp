// SPDX-License-Identifier: MIT
// What counts as work not kept anywhere, and the recovery file that keeps it when the window
// closes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>

#include "document/Recovery.h"
#include "tests/support/AtOnce.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

// 2026-12-13 05:09:10 UTC.
constexpr std::time_t kMorning = 1797138550;

// All steps run in order on one document, so each expectation depends on what came before. A put
// or a failed load leaves the document changed, and only a load, a save or a take from the device
// clear it. A recovery file does not clear it.
TEST(Document, ChangedSinceLastKept) {
    TempFolder folder;
    const std::string file = folder.write("two.sec", {8, 2, 0, 0, 0, 0, 0, 4, 1, 0, 0});
    const Logo logo(4, 2);
    struct Step {
        const char* name;
        std::function<void(Document&)> run;
        bool changed;
    };
    const Step steps[] = {
        {"a fresh document", [](Document&) {}, false},
        {"a logo put into a slot", [&](Document& d) { (void)d.putLogo(kShutdownSlot, logo); },
         true},
        {"a section loaded", [&](Document& d) { ASSERT_TRUE(d.loadSection(file)); }, false},
        {"a logo put again", [&](Document& d) { (void)d.putLogo(kStartupSlot, logo); }, true},
        {"a failed load", [&](Document& d) { ASSERT_FALSE(d.loadSection(folder / "none")); }, true},
        {"a recovery file kept, which is no save",
         [&](Document& d) { ASSERT_TRUE(KeepRecovery(d, folder / "recovery", kMorning)); }, true},
        {"a save", [&](Document& d) { ASSERT_TRUE(d.saveSection(folder / "saved.sec")); }, false},
        {"a picture put",
         [&](Document& d) { ASSERT_TRUE(d.putPicture(kStartupSlot, Picture::bitmap(4, 4))); },
         true},
        {"a section taken from the device",
         [](Document& d) {
             (void)d.takeSection(Bytes{0, 0, 0});
         },
         false},
    };
    Document document;
    for (const Step& step : steps) {
        step.run(document);
        EXPECT_EQ(document.changed(), step.changed) << step.name;
    }
}

// The loaded file's last byte is 5. Putting a 4×1 logo into the shutdown slot, built with 0 as its
// third argument, makes that byte 0, and the kept bytes differ from the file only there.
TEST(Recovery, KeepsAChangedSectionInANewFileAndNothingElse) {
    TempFolder data;
    const std::string folder = data / "vantrel/recovery";
    Document document;
    ASSERT_TRUE(document.loadSection(data.write("two.sec", {8, 2, 0, 1, 2, 3, 4, 4, 1, 0, 5})));

    // An unchanged document keeps nothing: the result is a success with an empty path, and the
    // folder is not even created.
    const Result<std::string> unchanged = KeepRecovery(document, folder, kMorning);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(*unchanged, "");
    EXPECT_FALSE(std::filesystem::exists(folder));

    (void)document.putLogo(kShutdownSlot, Logo(4, 1, 0));
    // Two keeps in the same second never overwrite each other. The second one gets the -2 suffix,
    // and both files hold the same bytes.
    const Result<std::string> first = KeepRecovery(document, folder, kMorning);
    const Result<std::string> second = KeepRecovery(document, folder, kMorning);
    ASSERT_TRUE(first) << first.error().what() << ": " << first.error().details();
    ASSERT_TRUE(second) << second.error().what() << ": " << second.error().details();
    EXPECT_EQ(*first, folder + "/01-03-20261213-050910.sec");
    EXPECT_EQ(*second, folder + "/01-03-20261213-050910-2.sec");
    const Bytes expected = {8, 2, 0, 1, 2, 3, 4, 4, 1, 0, 0};
    EXPECT_EQ(ReadBytes(*first), expected);
    EXPECT_EQ(ReadBytes(*second), expected);
    struct stat info {};
    // The recovery folder is made with mode 0700, so it is open to its owner only.
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(Recovery, AFolderThatCannotBeMadeSaysWhy) {
    TempFolder data;
    data.write("vantrel", {0});
    Document document;
    (void)document.putLogo(kStartupSlot, Logo(4, 1));
    // A plain file named vantrel stands where the folder must go. KeepRecovery reports this as a
    // returned error that names the file and gives a cause; no exception is thrown.
    const Result<std::string> kept = KeepRecovery(document, data / "vantrel/recovery", kMorning);
    ASSERT_FALSE(kept);
    EXPECT_EQ(std::string(kept.error().what()).rfind("Cannot create file ", 0), 0u);
    EXPECT_FALSE(kept.error().details().empty());
}

// Windows closing in the same second each keep their own file; none replaces another's.
TEST(Recovery, WindowsClosingAtOnceEachKeepTheirOwnFile) {
    constexpr int kWriters = 6;
    TempFolder data;
    const std::string folder = data / "recovery";
    // Each writer puts a logo of a different width, 4 × (round × 6 + i + 1), so the 4 × 6 = 24
    // sections all differ. Counting distinct contents then shows that no file replaced another.
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(RunAtOnce(kWriters,
                            [&](int i) {
                                Document document;
                                (void)document.putLogo(kStartupSlot,
                                                       Logo(4 * (round * kWriters + i + 1), 1));
                                return bool(KeepRecovery(document, folder, kMorning));
                            }),
                  0)
            << "round " << round;
    }
    std::set<Bytes> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        kept.insert(ReadBytes(entry.path()));
    }
    EXPECT_EQ(kept.size(), 4u * kWriters);
}

}  // namespace
}  // namespace vantrel::testing
