// Download and Upload against the scripted stand-in of the device library: the order of
// captions, library calls and boxes on every path, and what each path leaves behind.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "editor/SlotDrawing.h"
#include "editor/Transfer.h"
#include "editor/tests/FakeGbp.h"
#include "logo/LogoBlock.h"
#include "tests/support/ScriptedUserInterface.h"

namespace vantrel::testing {
namespace {

// Boxes go into the same event log as captions and library calls.
class LoggingUserInterface : public ScriptedUserInterface {
public:
    explicit LoggingUserInterface(std::vector<std::string>& events) : m_events(events) {}
    void messageBox(const std::string& text, const std::string& title) override {
        ScriptedUserInterface::messageBox(text, title);
        m_events.push_back("box " + title + ": " + text);
        if (throwFromBox) {
            throw std::runtime_error("box failed");
        }
    }
    bool throwFromBox = false;

private:
    std::vector<std::string>& m_events;
};

// A valid block of width × height whose pixel bytes are all `fill`.
std::vector<std::uint8_t> Block(std::uint8_t width, std::uint8_t height, std::uint8_t fill) {
    std::vector<std::uint8_t> block(3 + std::size_t{height} * (width / 4u), fill);
    block[0] = width;
    block[1] = height;
    block[2] = 0;
    return block;
}

std::vector<std::uint8_t> TwoLogos() {
    std::vector<std::uint8_t> section = Block(96, 92, 0x1B);
    const std::vector<std::uint8_t> second = Block(96, 92, 0xE4);
    section.insert(section.end(), second.begin(), second.end());
    return section;
}

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fake() = FakeGbp{};
        Fake().events = &events;
        FormCreate(state);
        state.setCaptionListener(
            [this](const std::string& c) { events.push_back("caption " + c); });
    }
    void TearDown() override { Fake().events = nullptr; }

    // Puts a decoded section into the editor, as a Download or Load section would.
    void HoldSection(const std::vector<std::uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), state.section.begin());
        DecodeLogo(state, kStartupSlot);
        DecodeLogo(state, kShutdownSlot);
        events.clear();
    }

    std::vector<std::string> events;
    EditorState state;
    LoggingUserInterface ui{events};
};

using Events = std::vector<std::string>;
const std::string kTitleCaption = "caption Vantrel 1.1";

TEST_F(TransferTest, DownloadReadsTheEntryAndShowsBothLogos) {
    Fake().entry = TwoLogos();
    state.section.fill(0xEE);  // a reset must clear what lies past the entry

    Download(state, ui, 4);

    EXPECT_EQ(events, (Events{"caption Initializing GBP mode ...", "InitGBPMode(4)",
                              "caption Reading NVM entry ...", "ReadNVMFile(1, 3, 0)",
                              "caption Closing GBP mode ...", "EndGBPMode()", kTitleCaption}));
    EXPECT_TRUE(std::equal(Fake().entry.begin(), Fake().entry.end(), state.section.begin()));
    EXPECT_TRUE(std::all_of(state.section.begin() + 4422, state.section.end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(state.slot(kStartupSlot).BlockSize, 2211);
    EXPECT_EQ(state.slot(kShutdownSlot).BlockSize, 2211);
    EXPECT_EQ(state.image(kShutdownSlot).picture.pixel(0, 0),
              GreyPalette[3]);  // 0xE4: codes 3, 2, 1, 0
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{true, true}));
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(TransferTest, APortNamedByItsDeviceIsOpenedByPath) {
    Fake().entry = TwoLogos();
    Download(state, ui, DevicePort::Device("/dev/ttyUSB0"));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1], "InitGBPModeOnDevice(/dev/ttyUSB0)");
    HoldSection(TwoLogos());
    Upload(state, ui, DevicePort::Device("/dev/ttyUSB1"));
    EXPECT_EQ(events.front(), "caption Initializing GBP mode ...");
    EXPECT_EQ(events[1], "InitGBPModeOnDevice(/dev/ttyUSB1)");
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(TransferTest, DownloadOfAnEmptyEntryLeavesTwoEmptyLogos) {
    HoldSection(TwoLogos());

    Download(state, ui, 4);

    EXPECT_TRUE(std::all_of(state.section.begin(), state.section.end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(state.slot(kStartupSlot).BlockSize, 3);
    EXPECT_EQ(state.slot(kShutdownSlot).BlockSize, 3);
    EXPECT_EQ(state.sectionLength(), 6u);
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{true, true}));
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(events.back(), kTitleCaption);
}

TEST_F(TransferTest, DownloadWithAnInvalidFirstHeaderKeepsSlotOneAndDecodesSlotTwo) {
    HoldSection(TwoLogos());
    const PictureControl before = state.image(kStartupSlot);
    // Block 1 claims width 100 (invalid); block 2 sits at 3 + 4 × (100 div 4) = 103.
    std::vector<std::uint8_t> entry{100, 4, 0};
    entry.resize(103, 0x00);
    const std::vector<std::uint8_t> second = Block(8, 2, 0xFF);
    entry.insert(entry.end(), second.begin(), second.end());
    Fake().entry = entry;

    Download(state, ui, 4);

    EXPECT_EQ(state.image(kStartupSlot), before);
    EXPECT_EQ(state.slot(kShutdownSlot).LogoWidth, 8);
    EXPECT_EQ(state.slot(kShutdownSlot).LogoHeight, 2);
    EXPECT_NE(std::find(events.begin(), events.end(), "caption Invalid format !"), events.end());
    EXPECT_EQ(events.back(), kTitleCaption);
    EXPECT_EQ(state.caption(), WindowTitle);
}

TEST_F(TransferTest, PortNumberIsPassedThrough) {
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
    const EditorState before = state;
    Fake().initResult = 1;

    Download(state, ui, 4);
    Upload(state, ui, 4);

    const Events once = {"caption Initializing GBP mode ...", "InitGBPMode(4)",
                         "box Error: Unable to initialize GBP mode", kTitleCaption};
    Events twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(events, twice);
    EXPECT_EQ(state.section, before.section);
    EXPECT_EQ(state.slots, before.slots);
    EXPECT_EQ(state.images, before.images);
    EXPECT_EQ(state.saveBmpEnabled, before.saveBmpEnabled);
}

TEST_F(TransferTest, FailedReadKeepsSectionPicturesAndButtons) {
    HoldSection(TwoLogos());
    const EditorState before = state;
    Fake().entry = {1, 2, 3};  // partly stored before failing
    Fake().readResult = 2;

    Download(state, ui, 4);

    EXPECT_EQ(events, (Events{"caption Initializing GBP mode ...", "InitGBPMode(4)",
                              "caption Reading NVM entry ...", "ReadNVMFile(1, 3, 0)",
                              "box Error: Unable to read NVM entry", "caption Closing GBP mode ...",
                              "EndGBPMode()", kTitleCaption}));
    EXPECT_EQ(state.section, before.section);
    EXPECT_EQ(state.slots, before.slots);
    EXPECT_EQ(state.images, before.images);
    EXPECT_EQ(state.saveBmpEnabled, (std::array<bool, 2>{false, false}));
}

TEST_F(TransferTest, UploadErasesThenWritesSectionLengthBytes) {
    HoldSection(TwoLogos());

    Upload(state, ui, 4);

    EXPECT_EQ(events, (Events{"caption Initializing GBP mode ...", "InitGBPMode(4)",
                              "caption Erasing NVM entry ...", "ClearNVMFile(1, 3)",
                              "caption Writing NVM entry ...", "WriteNVMFile(1, 3, 4422)",
                              "caption Closing GBP mode ...", "EndGBPMode()", kTitleCaption}));
    EXPECT_EQ(Fake().written, TwoLogos());
    EXPECT_TRUE(ui.boxes().empty());
}

struct UploadFailure {
    const char* name;
    std::int32_t clearResult;
    std::int32_t writeResult;
    Events expected;
};

class UploadFailureTest : public TransferTest,
                          public ::testing::WithParamInterface<UploadFailure> {};

TEST_P(UploadFailureTest, ShowsOneBoxClosesAndDecodesAgain) {
    HoldSection(TwoLogos());
    // The slots' records are set again from the section that was sent.
    state.slot(kStartupSlot).BlockSize = 0;
    state.slot(kShutdownSlot).LogoWidth = 0;
    Fake().clearResult = GetParam().clearResult;
    Fake().writeResult = GetParam().writeResult;

    Upload(state, ui, 4);

    EXPECT_EQ(events, GetParam().expected);
    EXPECT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(state.slot(kStartupSlot).BlockSize, 2211);
    EXPECT_EQ(state.slot(kShutdownSlot).LogoWidth, 96);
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

TEST_F(TransferTest, UploadWithoutASectionIsRefusedBeforeAnyCall) {
    Upload(state, ui, 4);

    EXPECT_EQ(events, (Events{"box Error: No logo section to upload", kTitleCaption}));
}

TEST_F(TransferTest, ExceptionsEndGbpModeOnceAndRestoreTheTitle) {
    HoldSection(TwoLogos());
    Fake().duringRead = [] { throw std::runtime_error("read blew up"); };
    EXPECT_THROW(Download(state, ui, 4), std::runtime_error);
    EXPECT_EQ(std::count(events.begin(), events.end(), "EndGBPMode()"), 1);
    EXPECT_EQ(state.caption(), WindowTitle);

    events.clear();
    Fake().writeResult = 3;
    ui.throwFromBox = true;
    EXPECT_THROW(Upload(state, ui, 4), std::runtime_error);
    EXPECT_EQ(std::count(events.begin(), events.end(), "EndGBPMode()"), 1);
    EXPECT_EQ(state.caption(), WindowTitle);
}

}  // namespace
}  // namespace vantrel::testing
