// SPDX-License-Identifier: MIT
// Files and folders the user may not read or write: the refusal the user reads, memory left as
// it was, and an existing section file that survives a save which could not complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/tests/SectionTestUtil.h"

namespace vantrel::testing {
namespace {

class SectionPermission : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(::geteuid(), 0u) << "these refusals cannot happen to root";
        WriteBytes(m_source / "logos", TwoFullLogos());
        ASSERT_TRUE(ClickLoadSection(m_state, m_source / "logos").empty());
    }

    TempFolder m_source;
    TempFolder m_folder;
    EditorState m_state = StartedEditor();
};

TEST_F(SectionPermission, UnreadableFileIsRefused) {
    WriteBytes(m_folder / "locked.sec", {0x04, 0x02, 0x00, 0x1B, 0xE4});
    ASSERT_EQ(::chmod((m_folder / "locked.sec").c_str(), 0000), 0);
    const Snapshot before(m_state);

    EXPECT_EQ(ClickLoadSection(m_state, m_folder / "locked.sec"), ErrorBox("File access denied."));
    ExpectUnchanged(before, m_state);
}

TEST_F(SectionPermission, FolderThatMayNotBeSearchedIsRefused) {
    std::filesystem::create_directory(m_folder / "closed");
    WriteBytes(m_folder / "closed/01-03.sec", {0x04, 0x02, 0x00, 0x1B, 0xE4});
    ASSERT_EQ(::chmod((m_folder / "closed").c_str(), 0600), 0);
    const Snapshot before(m_state);

    EXPECT_EQ(ClickLoadSection(m_state, m_folder / "closed/01-03.sec"),
              ErrorBox("File access denied."));
    EXPECT_EQ(ClickSaveSection(m_state, m_folder / "closed/01-03.sec"),
              ErrorBox("File access denied."));
    ExpectUnchanged(before, m_state);
}

// The save must not destroy the file it was to replace, nor leave a half-written one beside it.
TEST_F(SectionPermission, SaveIntoReadOnlyFolderKeepsTheOldFile) {
    const Bytes old(3000, 0x42);
    WriteBytes(m_folder / "01-03.sec", old);
    ASSERT_EQ(::chmod(m_folder.path().c_str(), 0555), 0);
    const Snapshot before(m_state);

    EXPECT_EQ(ClickSaveSection(m_state, m_folder / "01-03.sec"), ErrorBox("File access denied."));
    EXPECT_EQ(ClickSaveSection(m_state, m_folder / "new.sec"), ErrorBox("File access denied."));

    ExpectUnchanged(before, m_state);
    EXPECT_EQ(ReadBytes(m_folder / "01-03.sec"), old);
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"01-03.sec"});
}

TEST_F(SectionPermission, SaveOverWriteProtectedFileIsRefused) {
    const Bytes old(100, 0x24);
    WriteBytes(m_folder / "kept.sec", old);
    ASSERT_EQ(::chmod((m_folder / "kept.sec").c_str(), 0444), 0);

    EXPECT_EQ(ClickSaveSection(m_state, m_folder / "kept.sec"), ErrorBox("File access denied."));
    EXPECT_EQ(ReadBytes(m_folder / "kept.sec"), old);
    EXPECT_EQ(m_folder.entries(), std::vector<std::string>{"kept.sec"});
}

}  // namespace
}  // namespace vantrel::testing
