// SPDX-License-Identifier: MIT
// Drawing a section file's logos into a thumbnail picture.
#include "cli/ThumbnailCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "cli/Usage.h"

namespace vantrel::cli {

namespace {

// The frame is the logo area plus a one-pixel black border on every side; the drawing stacks two
// frames with the gap between them, so the shut-down frame starts at row 94 + 4 = 98.
constexpr int kFrameWidth = kLogoAreaWidth + 2;    // 98
constexpr int kFrameHeight = kLogoAreaHeight + 2;  // 94
constexpr int kFrameGap = 4;
constexpr int kDrawingWidth = kFrameWidth;
constexpr int kDrawingHeight = 2 * kFrameHeight + kFrameGap;  // 192
constexpr std::uint32_t kClear = 0x00000000;                  // ARGB
constexpr std::uint32_t kOpaque = 0xFF000000;

// The unscaled drawing, one ARGB value a pixel.
std::vector<std::uint32_t> DrawFrames(const SectionLogos& logos) {
    // Every pixel starts fully transparent and only the frames are painted, so the four gap rows
    // stay clear in the thumbnail.
    std::vector<std::uint32_t> drawing(static_cast<std::size_t>(kDrawingWidth) * kDrawingHeight,
                                       kClear);
    auto put = [&](int x, int y, std::uint32_t argb) {
        drawing[static_cast<std::size_t>(y) * kDrawingWidth + static_cast<std::size_t>(x)] = argb;
    };
    for (LogoSlot slot : kBothSlots) {
        // The start-up frame takes rows 0 to 93, the shut-down frame rows 98 to 191.
        const int top = slot == kStartupSlot ? 0 : kFrameHeight + kFrameGap;
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) {
                // Border pixels are opaque black and the rest opaque white, so a slot without a
                // logo still shows as an empty white frame.
                const bool edge = x == 0 || y == 0 || x == kFrameWidth - 1 || y == kFrameHeight - 1;
                put(x, top + y, kOpaque | (edge ? 0x000000 : 0xFFFFFF));
            }
        }
        const std::optional<Logo>& logo = logos[slot];
        // No logo for this slot: the white frame already drawn is all that shows of it.
        if (!logo) {
            continue;
        }
        // Centred as the window centres it: truncating halves leave the wider margin on the
        // left and on top. A valid block is at most 96 x 92, so the logo stays in its area.
        const int left = 1 + kLogoAreaWidth / 2 - logo->width() / 2;
        // Example: a 4 x 2 logo gets left = 1 + 48 - 2 = 47 and logoTop = top + 1 + 46 - 1 = top +
        // 46; a 95-wide logo gets left 2, so its one spare column is on the left.
        const int logoTop = top + 1 + kLogoAreaHeight / 2 - logo->height() / 2;
        for (int y = 0; y < logo->height(); ++y) {
            for (int x = 0; x < logo->width(); ++x) {
                // Only the two low bits of a pixel pick one of the four palette greys, which is
                // then made opaque.
                put(left + x, logoTop + y,
                    kOpaque | static_cast<std::uint32_t>(GreyPalette[logo->at(x, y) & 3]));
            }
        }
    }
    return drawing;
}

// Accepts only a whole decimal word from 1 to kLargestThumbnail: from_chars takes no '+' or
// leading space, a trailing "px" leaves end short of the word, and a value past int's range comes
// back as an error.
std::optional<int> ParseSize(const std::string& word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 1 ||
        value > kLargestThumbnail) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

RgbaPixels DrawThumbnail(const SectionLogos& logos, int size) {
    // Checked here as well as in ParseSize, because any caller can pass a size.
    if (size < 1 || size > kLargestThumbnail) {
        throw Error("Thumbnail size out of range");
    }
    const std::vector<std::uint32_t> drawing = DrawFrames(logos);
    // The height fixes the scale and the width follows it: size 128 gives a scale of 2/3 and a
    // width of lround(65.33) = 65; max keeps the width at least one pixel.
    const double scale = static_cast<double>(size) / kDrawingHeight;
    RgbaPixels out;
    out.height = size;
    out.width = std::max(1, static_cast<int>(std::lround(kDrawingWidth * scale)));
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    // Each output pixel averages 4 x 4 samples of the drawing, in premultiplied alpha so that
    // the clear gap does not darken the frames' edges.
    constexpr int kSamples = 4;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The samples sit evenly spread inside the output pixel. Horizontally the
                    // drawing is mapped over the rounded width, so all 98 columns are covered, and
                    // clamp keeps a position on the last column or row inside the drawing.
                    const int dx = std::clamp(
                        static_cast<int>((x + (sx + 0.5) / kSamples) * kDrawingWidth / out.width),
                        0, kDrawingWidth - 1);
                    const int dy = std::clamp(static_cast<int>((y + (sy + 0.5) / kSamples) / scale),
                                              0, kDrawingHeight - 1);
                    const std::uint32_t argb =
                        drawing[static_cast<std::size_t>(dy) * kDrawingWidth +
                                static_cast<std::size_t>(dx)];
                    // Colour is summed weighted by alpha and alpha is summed alone, so clear
                    // samples add nothing to the colour.
                    const double alpha = (argb >> 24) / 255.0;
                    sum[0] += ((argb >> 16) & 0xFF) * alpha;
                    sum[1] += ((argb >> 8) & 0xFF) * alpha;
                    sum[2] += (argb & 0xFF) * alpha;
                    sum[3] += alpha;
                }
            }
            std::uint8_t* pixel =
                &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                           static_cast<std::size_t>(x)) *
                          4];
            for (int c = 0; c < 3; ++c) {
                // Dividing by the alpha sum undoes the weighting: a pixel half over a black edge
                // and half over the gap comes out black with alpha lround(8 / 16 × 255) = 128. A
                // wholly clear pixel gets colour 0.
                pixel[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(sum[c] / sum[3]))
                                      : std::uint8_t{0};
            }
            pixel[3] = static_cast<std::uint8_t>(std::lround(sum[3] / (kSamples * kSamples) * 255));
        }
    }
    return out;
}

int RunThumbnailCommand(std::span<const std::string> args, std::ostream& err) {
    const std::optional<std::vector<std::string>> given =
        WordsWithoutOptions(args, "thumbnail", kThumbnailUsage, err);
    if (!given) {
        return 64;
    }
    const std::vector<std::string>& words = *given;
    // The size is parsed only when there are three words, but the word count is reported first, so
    // a line with both faults is told about the count.
    const std::optional<int> size = words.size() == 3 ? ParseSize(words[2]) : std::nullopt;
    if (words.size() != 3) {
        err << "vantrel-cli: thumbnail takes a section file, a PNG file and a size\n"
            << kThumbnailUsage;
        return 64;
    }
    if (!size) {
        err << "vantrel-cli: the size must be a number of pixels from 1 to " << kLargestThumbnail
            << ", not '" << words[2] << "'\n"
            << kThumbnailUsage;
        return 64;
    }
    try {
        const SectionLogos logos = ReadSectionLogos(words[0]);
        // A logo counts only if it is present and at least one pixel wide and high.
        const auto shows = [](const std::optional<Logo>& logo) {
            return logo && logo->width() > 0 && logo->height() > 0;
        };
        // Checked before anything is encoded, so a section with nothing to show writes no file.
        if (!shows(logos.startup) && !shows(logos.shutdown)) {
            throw Error("Invalid logo section");
        }
        // The whole PNG is built in memory before OUT.png is touched.
        const std::vector<std::uint8_t> png = EncodePng(DrawThumbnail(logos, *size));
        ReplaceFileContents(words[1], png).take();
    } catch (const std::exception& error) {
        // Any failure that arrives as an exception, whether from reading, encoding or replacing
        // the file, ends here as one message and status 2.
        err << "vantrel-cli: " << ErrorBoxText(error.what()) << '\n';
        return 2;
    }
    return 0;
}

}  // namespace vantrel::cli
