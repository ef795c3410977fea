// SPDX-License-Identifier: MIT
// Download and Upload against the scripted stand-in of the device library: the order of
// captions, library calls and boxes on every path, and what each path leaves behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/SlotDrawing.h"
#include "editor/Transfer.h"
#include "logo/LogoBlock.h"
#include "tests/support/Bytes.h"
#include "tests/support/Environment.h"
#include "tests/support/FakeGbp.h"
#include "tests/support/ScriptedUserInterface.h"
#include "tests/support/TempFolder.h"

namespace vantrel::testing {
namespace {

// Boxes go into the same event log as captions and library calls.
class LoggingUserInterface : public ScriptedUserInterface {
public:
    // Holds a reference to the fixture's event log, so that vector must outlive this object.
    explicit LoggingUserInterface(std::vector<std::string>& events) : m_events(events) {}
    using ScriptedUserInterface::messageBox;
    // Records the box in the base first, then in the shared log, and only then may throw. A box
    // that fails is still counted by boxes() and still appears in the event order.
    void messageBox(const std::string& text, const std::string& title) override {
        ScriptedUserInterface::messageBox(text, title);
        m_events.push_back("box " + title + ": " + text);
        if (throwFromBox) {
            throw std::runtime_error("box failed");
        }
    }
    // When a test sets this, every later box throws, which exercises the cleanup that runs when an
    // exception is raised while an error is being reported.
    bool throwFromBox = false;

private:
    std::vector<std::string>& m_events;
};

// A valid block of width × height whose pixel bytes are all `fill`.
std::vector<std::uint8_t> Block(std::uint8_t width, std::uint8_t height, std::uint8_t fill) {
    // Rows hold width / 4 bytes, four pixels to a byte, after a three-byte header. For 96 × 92
    // that is 3 + 92 × 24 = 2211 bytes; a width that is not a multiple of 4 loses its remainder.
    std::vector<std::uint8_t> block(3 + std::size_t{height} * (width / 4u), fill);
    block[0] = width;
    block[1] = height;
    // The third header byte must stay zero: a section whose byte 2 or 2213 is set is refused by
    // Upload below.
    block[2] = 0;
    return block;
}

// Copies the characters byte for byte, so a file's contents can be compared with expected text.
std::vector<std::uint8_t> ToBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Two 96 × 92 blocks of 2211 bytes each, 4422 bytes in all. Each is filled differently, so a
// slot's pixels show which block it was decoded from.
std::vector<std::uint8_t> TwoLogos() {
    std::vector<std::uint8_t> section = Block(96, 92, 0x1B);
    const std::vector<std::uint8_t> second = Block(96, 92, 0xE4);
    section.insert(section.end(), second.begin(), second.end());
    return section;
}

// Each test starts from a fresh editor made by FormCreate. Captions, library calls and boxes are
// logged as strings in one vector, so their relative order can be compared as a whole.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The user's data folder, on Linux and on Windows.
        SetEnvironment("XDG_DATA_HOME", data.path().string());
        SetEnvironment("LOCALAPPDATA", data.path().string());
        // Assigning a fresh FakeGbp drops any entry, results and written bytes an earlier test
        // scripted, then points the fake's log at this test's vector.
        Fake() = FakeGbp{};
        Fake().events = &events;
        // FormCreate runs before the caption listener is installed, so its own captions never
        // reach the log.
        FormCreate(state);
        state.setCaptionListener(
            [this](const std::string& c) { events.push_back("caption " + c); });
    }
    // The fake's pointer is cleared because the events vector is destroyed with the fixture.
    // GBP_COM4 is cleared too, since one test sets it.
    void TearDown() override {
        Fake().events = nullptr;
        ClearEnvironment("XDG_DATA_HOME");
        ClearEnvironment("GBP_COM4");
        ClearEnvironment("LOCALAPPDATA");
    }

    // The folder Upload writes its backups into, under the data folder set in SetUp.
    std::filesystem::path backups() const { return data.path() / "vantrel" / "backups"; }
    std::vector<std::string> backupNames() const {
        std::vector<std::string> names;
        // The error_code overload makes a backup folder that was never created give an empty list
        // instead of throwing.
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(backups(), missing)) {
            // The backups themselves, not the origin files beside them.
            if (entry.path().extension() == ".sec") {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    // Puts a decoded section into the editor, as a Download or Load section would.
    void HoldSection(const std::vector<std::uint8_t>& bytes) {
        // Copies over the start of the section only; bytes past the given length keep what the
        // section held before.
        std::copy(bytes.begin(), bytes.end(), state.document.section.begin());
        DecodeLogo(state, kStartupSlot);
        DecodeLogo(state, kShutdownSlot);
        // Clears the log so that decoding's captions are not part of what a test expects.
        events.clear();
    }

    // Members are built in declaration order, so events exists before ui binds to it.
    TempFolder data;
    std::vector<std::string> events;
    EditorState state;
    LoggingUserInterface ui{events};
};

using Events = std::vector<std::string>;
// The caption every path ends on, putting the window title back.
const std::string kTitleCaption = "caption Vantrel 1.1";

TEST_F(TransferTest, DownloadReadsTheEntryAndShowsBothLogos) {
    Fake().entry = TwoLogos();
    state.document.section.fill(0xEE);  // a reset must clear what lies past the entry

    Download(state, ui, 4);

    // Download does not ask for the entry's length first; the backup read in Upload calls
    // GetNVMFileLength before ReadNVMFile.
    EXPECT_EQ(events, (Events{"caption Initializing GBP mode ...", "InitGBPMode(4)",
                              "caption Reading NVM entry ...", "ReadNVMFile(1, 3, 0)",
                              "caption Closing GBP mode ...", "EndGBPMode()", kTitleCaption}));
    EXPECT_TRUE(
        std::equal(Fake().entry.begin(), Fake().entry.end(), state.document.section.begin()));
    // 4422 is the end of the two blocks. Every byte after it, filled with 0xEE above, must now be
    // zero.
    EXPECT_TRUE(std::all_of(state.document.section.begin() + 4422, state.document.section.end(),
                            [](std::uint8_t b) { return b == 0; }));
    // 2211 = 3 + 92 × (96 / 4), the size of each decoded block.
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 2211);
    EXPECT_EQ(state.document.slot(kShutdownSlot).BlockSize, 2211);
    EXPECT_EQ(state.image(kShutdownSlot).picture.pixel(0, 0),
              GreyPalette[3]);  // 0xE4: codes 3, 2, 1, 0
    // Both Save BMP buttons are enabled after a successful download.
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{true, true}));
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(TransferTest, APortNamedByItsDeviceIsOpenedByPath) {
    Fake().entry = TwoLogos();
    // A DevicePort naming a device path is opened with InitGBPModeOnDevice rather than by number;
    // events[1] is the call right after the first caption.
    Download(state, ui, DevicePort::Device("/dev/ttyUSB0"));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1], "InitGBPModeOnDevice(/dev/ttyUSB0)");
    // HoldSection clears the log, so the upload's events start again at index 0.
    HoldSection(TwoLogos());
    Upload(state, ui, DevicePort::Device("/dev/ttyUSB1"));
    EXPECT_EQ(events.front(), "caption Initializing GBP mode ...");
    EXPECT_EQ(events[1], "InitGBPModeOnDevice(/dev/ttyUSB1)");
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(TransferTest, DownloadOfAnEmptyEntryLeavesTwoEmptyLogos) {
    HoldSection(TwoLogos());

    // SetUp leaves the fake's entry empty, so this download reads nothing.
    Download(state, ui, 4);

    // The whole section is zeroed, not only the bytes the entry covered.
    EXPECT_TRUE(std::all_of(state.document.section.begin(), state.document.section.end(),
                            [](std::uint8_t b) { return b == 0; }));
    // An empty logo is a header alone, 3 bytes, so the section length is 3 + 3 = 6.
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 3);
    EXPECT_EQ(state.document.slot(kShutdownSlot).BlockSize, 3);
    EXPECT_EQ(state.document.sectionLength(), 6u);
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{true, true}));
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(events.back(), kTitleCaption);
}

TEST_F(TransferTest, DownloadWithAnInvalidFirstHeaderKeepsSlotOneAndDecodesSlotTwo) {
    HoldSection(TwoLogos());
    // The start-up picture must stay as it was, because the invalid first header is not decoded.
    const PictureControl before = state.image(kStartupSlot);
    // Block 1 claims width 100 (invalid); block 2 sits at 3 + 4 × (100 div 4) = 103.
    std::vector<std::uint8_t> entry{100, 4, 0};
    entry.resize(103, 0x00);
    // Block(8, 2, 0xFF) is 3 + 2 × 2 = 7 valid bytes, placed right after the 103-byte first block.
    const std::vector<std::uint8_t> second = Block(8, 2, 0xFF);
    entry.insert(entry.end(), second.begin(), second.end());
    Fake().entry = entry;

    Download(state, ui, 4);

    EXPECT_EQ(state.image(kStartupSlot), before);
    EXPECT_EQ(state.document.slot(kShutdownSlot).LogoWidth, 8);
    EXPECT_EQ(state.document.slot(kShutdownSlot).LogoHeight, 2);
    // The invalid-format caption is shown at some point, yet the last caption still restores the
    // title.
    EXPECT_NE(std::find(events.begin(), events.end(), "caption Invalid format !"), events.end());
    EXPECT_EQ(events.back(), kTitleCaption);
    EXPECT_EQ(state.caption(), WindowTitle);
}

TEST_F(TransferTest, PortNumberIsPassedThrough) {
    // Each Download reads the empty entry and leaves two empty logos. That section is what lets
    // the following Upload reach InitGBPMode, so each port appears in two calls.
    for (std::uint8_t port : {1, 4, 6}) {
        events.clear();
        Download(state, ui, port);
        Upload(state, ui, port);
        const std::string init = "InitGBPMode(" + std::to_string(port) + ")";
        EXPECT_EQ(std::count(events.begin(), events.end(), init), 2) << int{port};
    }
}

TEST_F(TransferTest, FailedInitIsTheOnlyCallAndChangesNothing) {
    HoldSection(TwoLogos());
    // Copy taken before the failing calls and compared field by field at the end.
    const EditorState before = state;
    // With initResult set to 1, InitGBPMode fails; lastError is the text the library reports.
    Fake().initResult = 1;
    Fake().lastError = "COM4 is /dev/ttyS3: no such device";

    Download(state, ui, 4);
    Upload(state, ui, 4);

    // A failed init shows one box and ends with the title caption, but makes no EndGBPMode call.
    // This holds for Download and Upload alike.
    const Events once = {"caption Initializing GBP mode ...", "InitGBPMode(4)",
                         "box Error: Unable to initialize GBP mode", kTitleCaption};
    Events twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(events, twice);
    // The box keeps its text; the library's reason is its details.
    EXPECT_EQ(ui.details(), (Events{Fake().lastError, Fake().lastError}));
    EXPECT_EQ(state.document.section, before.document.section);
    EXPECT_EQ(state.document.slots, before.document.slots);
    EXPECT_EQ(state.images, before.images);
    EXPECT_EQ(state.saveBmpEnabled, before.saveBmpEnabled);
}

TEST_F(TransferTest, FailedReadKeepsSectionPicturesAndButtons) {
    HoldSection(TwoLogos());
    const EditorState before = state;
    Fake().entry = {1, 2, 3};  // partly stored before failing
    // With readResult set to 2, the read fails after the fake has stored part of the entry.
    Fake().readResult = 2;

    Download(state, ui, 4);

    EXPECT_EQ(events, (Events{"caption Initializing GBP mode ...", "InitGBPMode(4)",
                              "caption Reading NVM entry ...", "ReadNVMFile(1, 3, 0)",
                              "box Error: Unable to read NVM entry", "caption Closing GBP mode ...",
                              "EndGBPMode()", kTitleCaption}));
    // The partly read bytes never reach the section.
    EXPECT_EQ(state.document.section, before.document.section);
    EXPECT_EQ(state.document.slots, before.document.slots);
    EXPECT_EQ(state.images, before.images);
    // The read failure leaves both Save BMP buttons disabled.
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{false, false}));
}

TEST_F(TransferTest, UploadErasesThenWritesSectionLengthBytes) {
    HoldSection(TwoLogos());

    // withoutBackup skips reading the device entry, so the erase follows InitGBPMode directly.
    Upload(state, ui, 4, UploadOptions::withoutBackup());

    // The write length is the section length, 4422 for two 96 × 92 logos, not the buffer's full
    // size.
    EXPECT_EQ(events, (Events{"caption Initializing GBP mode ...", "InitGBPMode(4)",
                              "caption Erasing NVM entry ...", "ClearNVMFile(1, 3)",
                              "caption Writing NVM entry ...", "WriteNVMFile(1, 3, 4422)",
                              "caption Closing GBP mode ...", "EndGBPMode()", kTitleCaption}));
    EXPECT_EQ(Fake().written, TwoLogos());
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_TRUE(backupNames().empty());
}

TEST_F(TransferTest, UploadKeepsTheDeviceEntryBeforeTheErase) {
    HoldSection(TwoLogos());
    // What the device held: not even a valid section, and it must come back byte for byte.
    const std::vector<std::uint8_t> previous = {200, 1, 7, 0, 0, 9};
    Fake().entry = previous;
    // Maps COM4 to a fake device file, which the origin file below records.
    SetEnvironment("GBP_COM4", data / "ttyFake");
    UploadOptions options;
    // The hooks run between the backup and the erase, and right after the write; they are logged
    // to pin down where.
    options.beforeErase = [&](const std::string& path) { events.push_back("beforeErase " + path); };
    options.afterWrite = [&] { events.push_back("afterWrite"); };

    const UploadResult result = Upload(state, ui, 4, options);

    // Only files ending in .sec are counted, so the origin file is not among them.
    ASSERT_EQ(backupNames().size(), 1u);
    const std::string path = (backups() / backupNames()[0]).string();
    EXPECT_EQ(result.backupPath, path);
    EXPECT_TRUE(result.erased);
    EXPECT_TRUE(result.written);
    // The backup holds the six bytes as they were, though they form no valid section.
    EXPECT_EQ(ReadBytes(path), previous);
    // Beside it, where it came from: the port and the device the port stands for.
    EXPECT_EQ(ReadBytes(path + ".origin"), ToBytes("port=COM4\ndevice=" + data / "ttyFake" + "\n"));
    // With a backup, the length is asked first and the read uses it: 6 bytes here.
    EXPECT_EQ(
        events,
        (Events{"caption Initializing GBP mode ...", "InitGBPMode(4)",
                "caption Reading NVM entry ...", "GetNVMFileLength(1, 3)", "ReadNVMFile(1, 3, 6)",
                "beforeErase " + path, "caption Erasing NVM entry ...", "ClearNVMFile(1, 3)",
                "caption Writing NVM entry ...", "WriteNVMFile(1, 3, 4422)", "afterWrite",
                "caption Closing GBP mode ...", "EndGBPMode()", kTitleCaption}));
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(TransferTest, BackupsAreNewOnlyWhenTheDeviceHeldOtherBytes) {
    HoldSection(TwoLogos());
    Fake().entry = {1, 2, 3};
    // Two uploads against the same device bytes share one backup file.
    const UploadResult first = Upload(state, ui, 4);
    const UploadResult again = Upload(state, ui, 4);
    EXPECT_EQ(again.backupPath, first.backupPath);
    EXPECT_EQ(backupNames().size(), 1u);

    // One changed byte gives a new file beside the first.
    Fake().entry = {1, 2, 4};
    const UploadResult other = Upload(state, ui, 4);
    EXPECT_NE(other.backupPath, first.backupPath);
    EXPECT_EQ(backupNames().size(), 2u);
    EXPECT_EQ(ReadBytes(other.backupPath), (Bytes{1, 2, 4}));

    // An empty entry leaves nothing to keep, and the upload goes on.
    Fake().entry.clear();
    events.clear();
    const UploadResult empty = Upload(state, ui, 4);
    EXPECT_TRUE(empty.backupPath.empty());
    EXPECT_TRUE(empty.written);
    // An entry length of 0 skips the read call altogether.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ReadNVMFile(1, 3, 0)"), 0);
    EXPECT_EQ(backupNames().size(), 2u);
    EXPECT_TRUE(ui.boxes().empty());
}

// One way the backup can fail; the upload must then stop before ClearNVMFile.
struct BackupFailure {
    const char* name;
    // Result codes for the fake's GetNVMFileLength and ReadNVMFile; 0 succeeds.
    std::int32_t lengthResult;
    std::int32_t readResult;
    // When true, a plain file takes the place of the folder the backups go under, so the backup
    // file cannot be created.
    bool folderIsAFile;
    Events calls;  // the library calls after InitGBPMode, then the box
};

// Gives the case its name in gtest's output instead of a dump of the struct's bytes.
void PrintTo(const BackupFailure& c, std::ostream* out) {
    *out << c.name;
}

// Each parameterised suite reuses TransferTest's fixture and adds one parameter.
class BackupFailureTest : public TransferTest,
                          public ::testing::WithParamInterface<BackupFailure> {};

TEST_P(BackupFailureTest, StopsBeforeTheErase) {
    HoldSection(TwoLogos());
    const EditorState before = state;
    // Three bytes, so that a known length makes the read ask for 3.
    Fake().entry = {9, 9, 9};
    Fake().lengthResult = GetParam().lengthResult;
    Fake().readResult = GetParam().readResult;
    if (GetParam().folderIsAFile) {
        // A file named vantrel where the folder must be.
        WriteBytes(data.path() / "vantrel", {1});
    }
    // Stays false if beforeErase never runs.
    bool erasing = false;
    UploadOptions options;
    options.beforeErase = [&](const std::string&) { erasing = true; };

    const UploadResult result = Upload(state, ui, 4, options);

    // Every failure case still reads, closes GBP mode and restores the title; only the calls in
    // between differ.
    Events expected = {"caption Initializing GBP mode ...", "InitGBPMode(4)",
                       "caption Reading NVM entry ..."};
    expected.insert(expected.end(), GetParam().calls.begin(), GetParam().calls.end());
    expected.insert(expected.end(),
                    {"caption Closing GBP mode ...", "EndGBPMode()", kTitleCaption});
    // The box names the file it could not write: a new one in the backup folder.
    const std::string refused = "box Error: Cannot create file " + (backups() / "01-03-").string();
    // The file name past "01-03-" is not fixed by this test, so the box text is cut back to a
    // fixed string before comparing.
    for (std::string& event : events) {
        if (event.starts_with(refused)) {
            event = "box Error: Cannot create file";
        }
    }
    EXPECT_EQ(events, expected);
    // Neither the hook nor the erase ran, and no backup path is returned.
    EXPECT_FALSE(erasing);
    EXPECT_FALSE(result.erased);
    EXPECT_TRUE(result.backupPath.empty());
    EXPECT_EQ(state.document.section, before.document.section);
    EXPECT_EQ(state.images, before.images);
}

// Three cases: the length is refused, the read is refused, or the backup folder cannot be made.
// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Paths, BackupFailureTest,
    ::testing::Values(BackupFailure{"LengthUnknown",
                                    2,
                                    0,
                                    false,
                                    {"GetNVMFileLength(1, 3)",
                                     "box Error: Unable to read NVM entry"}},
                      BackupFailure{"ReadFails",
                                    0,
                                    4,
                                    false,
                                    {"GetNVMFileLength(1, 3)", "ReadNVMFile(1, 3, 3)",
                                     "box Error: Unable to read NVM entry"}},
                      BackupFailure{"FolderCannotBeMade",
                                    0,
                                    0,
                                    true,
                                    {"GetNVMFileLength(1, 3)", "ReadNVMFile(1, 3, 3)",
                                     "box Error: Cannot create file"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Block 2 is found by BlockOffset from block 1's raw header bytes.
struct InvalidSection {
    const char* name;
    std::size_t at;  // the byte of the section changed
    // The byte written at that offset.
    std::uint8_t value;
};

void PrintTo(const InvalidSection& c, std::ostream* out) {
    *out << c.name;
}

class InvalidSectionTest : public TransferTest,
                           public ::testing::WithParamInterface<InvalidSection> {};

TEST_P(InvalidSectionTest, IsRefusedBeforeAnyCall) {
    HoldSection(TwoLogos());
    // The change is made after decoding, so the slot records still describe valid blocks while the
    // section bytes do not.
    state.document.section[GetParam().at] = GetParam().value;
    const EditorState before = state;

    const UploadResult result = Upload(state, ui, 4);

    // Refused before InitGBPMode: no captions and no library calls, only the box and the title.
    EXPECT_EQ(events, (Events{"box Error: Invalid logo section", kTitleCaption}));
    EXPECT_FALSE(result.erased);
    EXPECT_EQ(state.document.section, before.document.section);
    EXPECT_EQ(state.document.slots, before.document.slots);
    EXPECT_EQ(state.images, before.images);
}

// Offsets 0 and 2 are block 1's width and reserved byte. Block 2 starts at 2211, so 2212 is its
// height and 2213 its reserved byte.
INSTANTIATE_TEST_SUITE_P(Blocks, InvalidSectionTest,
                         ::testing::Values(InvalidSection{"FirstTooWide", 0, 100},
                                           InvalidSection{"FirstReservedSet", 2, 1},
                                           InvalidSection{"SecondTooHigh", 2212, 93},
                                           InvalidSection{"SecondReservedSet", 2213, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

struct UploadFailure {
    const char* name;
    // Result codes for ClearNVMFile and WriteNVMFile. The expected events leave out the backup
    // read, which the test inserts.
    std::int32_t clearResult;
    std::int32_t writeResult;
    Events expected;
};

class UploadFailureTest : public TransferTest,
                          public ::testing::WithParamInterface<UploadFailure> {};

TEST_P(UploadFailureTest, ShowsOneBoxClosesAndDecodesAgain) {
    HoldSection(TwoLogos());
    // Three bytes make the backup read ask for 3, as inserted below.
    Fake().entry = {5, 6, 7};
    // The slots' records are set again from the section that was sent.
    state.document.slot(kStartupSlot).BlockSize = 0;
    state.document.slot(kShutdownSlot).LogoWidth = 0;
    Fake().clearResult = GetParam().clearResult;
    Fake().writeResult = GetParam().writeResult;
    // The library's reason; the details carry it with the backup path appended.
    Fake().lastError = "the device refused";

    const UploadResult result = Upload(state, ui, 4);

    Events expected = GetParam().expected;
    // The backup caption and calls sit right after InitGBPMode, at index 2.
    expected.insert(expected.begin() + 2, {"caption Reading NVM entry ...",
                                           "GetNVMFileLength(1, 3)", "ReadNVMFile(1, 3, 3)"});
    EXPECT_EQ(events, expected);
    EXPECT_EQ(ui.boxes().size(), 1u);
    // The way back: what the device held before the erase.
    EXPECT_TRUE(result.erased);
    EXPECT_FALSE(result.written);
    // The backup is kept, and the details say where it is.
    EXPECT_EQ(ReadBytes(result.backupPath), (Bytes{5, 6, 7}));
    EXPECT_EQ(ui.details(), (Events{"the device refused\nThe device's previous section is in " +
                                    result.backupPath + "."}));
    // Even on failure the slots are decoded again: 2211 and 96 match the sent section, not the
    // zeros set above.
    EXPECT_EQ(state.document.slot(kStartupSlot).BlockSize, 2211);
    EXPECT_EQ(state.document.slot(kShutdownSlot).LogoWidth, 96);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UploadFailureTest,
    ::testing::Values(
        UploadFailure{
            "WriteRefused",
            0,
            3,
            {"caption Initializing GBP mode ...", "InitGBPMode(4)", "caption Erasing NVM entry ...",
             "ClearNVMFile(1, 3)", "caption Writing NVM entry ...", "WriteNVMFile(1, 3, 4422)",
             "box Error: Unable to write NVM entry", "caption Closing GBP mode ...", "EndGBPMode()",
             "caption Vantrel 1.1"}},
        // A failed erase must not be followed by a write that would append to the old entry.
        UploadFailure{
            "EraseRefused",
            3,
            0,
            {"caption Initializing GBP mode ...", "InitGBPMode(4)", "caption Erasing NVM entry ...",
             "ClearNVMFile(1, 3)", "box Error: Unable to erase NVM entry",
             "caption Closing GBP mode ...", "EndGBPMode()", "caption Vantrel 1.1"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A section file cut short: the zeros past its end are no logo's rows.
TEST_F(TransferTest, ASectionCutShortIsRefusedBeforeAnyCall) {
    const std::vector<std::uint8_t> whole = TwoLogos();
    auto prefix = [&](std::size_t length) {
        return std::vector<std::uint8_t>(whole.begin(),
                                         whole.begin() + static_cast<std::ptrdiff_t>(length));
    };
    // The first block whole, then a second header of width 96 and height 0. Its 0 rows make a
    // 3-byte block, so 2211 + 3 = 2214 bytes are written.
    std::vector<std::uint8_t> secondWithoutRows = prefix(2211);
    secondWithoutRows.insert(secondWithoutRows.end(), {96, 0, 0});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool replaceStartupLogo;  // a Load BMP into slot 1 before the upload
        std::uint32_t written;    // 0: refused
    };
    // 2210 and 4421 are one byte short of the first block and of both. The replaced case is 3 + 2
    // × (4 / 4) for a 4 × 2 logo plus 3 for the empty second logo, 8 bytes.
    const Case cases[] = {
        {"a 96 x 92 header alone", prefix(3), false, 0},
        {"logo 1 one byte short", prefix(2210), false, 0},
        {"logo 2 one byte short", prefix(4421), false, 0},
        {"the whole section", whole, false, 4422},
        {"an empty file: two empty logos", {}, false, 6},
        {"logo 2's header without rows", secondWithoutRows, false, 2214},
        {"the cut logo replaced", prefix(3), true, 3 + 2 * 1 + 3},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = data.path() / "cut.sec";
        WriteBytes(file, c.file);
        // loadSection accepts every case; the refusal comes only from Upload.
        ASSERT_TRUE(state.document.loadSection(file.string())) << c.name;
        if (c.replaceStartupLogo) {
            (void)state.document.putLogo(kStartupSlot, Logo(4, 2));
        }
        events.clear();
        // The fake's written bytes are cleared so each case's count is its own.
        Fake().written.clear();

        const UploadResult result = Upload(state, ui, 4, UploadOptions::withoutBackup());

        if (c.written == 0) {
            EXPECT_EQ(events, (Events{"box Error: Invalid logo section", kTitleCaption})) << c.name;
            ASSERT_TRUE(result.failure) << c.name;
            // A refused upload also returns a failure whose details are not empty.
            EXPECT_NE(result.failure->details(), "") << c.name;
        } else {
            EXPECT_TRUE(result.ok()) << c.name;
            EXPECT_EQ(Fake().written.size(), c.written) << c.name;
        }
    }
}

TEST_F(TransferTest, UploadWithoutASectionIsRefusedBeforeAnyCall) {
    // After FormCreate alone there is no section, so not even the first caption is shown.
    Upload(state, ui, 4);

    EXPECT_EQ(events, (Events{"box Error: No logo section to upload", kTitleCaption}));
}

TEST_F(TransferTest, ExceptionsEndGbpModeOnceAndRestoreTheTitle) {
    HoldSection(TwoLogos());
    // The read throws from inside the library call. Download lets the exception through, but still
    // ends GBP mode once and puts the title back.
    Fake().duringRead = [] { throw std::runtime_error("read blew up"); };
    EXPECT_THROW(Download(state, ui, 4), std::runtime_error);
    EXPECT_EQ(std::count(events.begin(), events.end(), "EndGBPMode()"), 1);
    EXPECT_EQ(state.caption(), WindowTitle);

    events.clear();
    // The write fails, and the box reporting that failure throws.
    Fake().writeResult = 3;
    ui.throwFromBox = true;
    EXPECT_THROW(Upload(state, ui, 4), std::runtime_error);
    EXPECT_EQ(std::count(events.begin(), events.end(), "EndGBPMode()"), 1);
    EXPECT_EQ(state.caption(), WindowTitle);
}

}  // namespace
}  // namespace vantrel::testing
