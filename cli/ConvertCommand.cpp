// SPDX-License-Identifier: MIT
// vantrel-cli convert: the command line's words to ConvertOptions, then read, convert, write.
#include "cli/ConvertCommand.h"

#include "cli/Messages.h"
#include "cli/Usage.h"

#include <charconv>
#include <new>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "convert/ConvertToLogo.h"
#include "convert/PngEncoder.h"
#include "convert/ReadPicture.h"
#include "files/BmpCodec.h"
#include "logo/LogoBlock.h"

namespace vantrel::cli {

namespace {

// These equal the statuses of the same names in Commands.h: 0 done, 2 failed, 64 wrong usage.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 2;
constexpr int kExitUsage = 64;

enum class OutputFormat { Bmp, Png };

// Parse's result: the two file names, the format chosen by the output's name, and the conversion
// settings.
struct ConvertLine {
    std::string picture;
    std::string output;
    OutputFormat format = OutputFormat::Bmp;
    convert::ConvertOptions options;
};

// Where the logo goes: "-" for standard output (a BMP), else a name ending in .bmp or .png in any
// letter case, which says the format. Any other name is a usage error: "/dev/stdout" or a
// name without its format would only fail later, less clearly.
OutputFormat OutputFormatOf(const std::string& output) {
    // "-" is always BMP, so standard output never receives a PNG.
    if (output == "-") {
        return OutputFormat::Bmp;
    }
    // Only ASCII letters are lowered, so "Boot.BMP" becomes "boot.bmp" and ends in ".bmp".
    std::string lower = output;
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The length test refuses a bare ".bmp" or ".png", which has no name before its extension.
    if (lower.size() > 4 && lower.ends_with(".bmp")) {
        return OutputFormat::Bmp;
    }
    if (lower.size() > 4 && lower.ends_with(".png")) {
        return OutputFormat::Png;
    }
    throw UsageError("output '" + output +
                     "' names no format: end it in .bmp or .png, or use - for standard output");
}

// A whole decimal number within [low, high], else nothing.
std::optional<int> ParseInt(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts a leading '-' but not '+', so "+5" fails, and so does "5%" through the
    // stop test. A number too large for int gives an error rather than a wrapped value.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

ConvertLine Parse(std::span<const std::string> args) {
    ConvertLine line;
    std::vector<std::string> operands;
    std::optional<convert::FitMode> fit;
    bool sized = false;
    std::vector<std::string> seen;
    bool optionsEnded = false;  // after "--" every argument is a file name, even "-x.png"
    // args here start after "convert". A lone "-" is an operand, the standard-output name.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        // Repeats are caught before the option is recognized, so "--invert --invert" is refused
        // here. "--fit --fill" are different words and are caught by the fit test below instead.
        for (const std::string& earlier : seen) {
            if (earlier == arg) {
                throw UsageError("option '" + arg + "' given twice");
            }
        }
        seen.push_back(arg);
        // Each call consumes the next argument, even one starting with '-', and moves i past it.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw UsageError("option '" + arg + "' needs a value");
            }
            return args[++i];
        };
        const std::pair<const char*, convert::FitMode> fits[] = {
            {"--fit", convert::FitMode::Fit},
            {"--fill", convert::FitMode::Fill},
            {"--stretch", convert::FitMode::Stretch}};
        bool isFit = false;
        for (const auto& [name, mode] : fits) {
            if (arg == name) {
                if (fit) {
                    throw UsageError("choose one of --fit, --fill and --stretch");
                }
                fit = mode;
                isFit = true;
            }
        }
        if (isFit) {
            continue;
        }
        if (arg == "--size") {
            const std::string& size = value();
            // The first 'x' or 'X' splits the text. "64x48" gives 64 and 48, while "64x" or "x48"
            // leave one side empty and fail. So does "64x48x2", whose height text is "48x2".
            const std::size_t x = size.find_first_of("xX");
            const std::optional<int> width =
                x == std::string::npos
                    ? std::nullopt
                    : ParseInt(std::string_view(size).substr(0, x), 1, convert::kMaxLogoWidth);
            const std::optional<int> height =
                x == std::string::npos
                    ? std::nullopt
                    : ParseInt(std::string_view(size).substr(x + 1), 1, convert::kMaxLogoHeight);
            if (!width || !height) {
                throw UsageError("size '" + size + "' is not WxH within 1x1 to 96x92");
            }
            line.options.boxWidth = *width;
            line.options.boxHeight = *height;
            sized = true;
        } else if (arg == "--dither") {
            const std::string& name = value();
            const auto method = convert::DitherMethodNamed(name);
            if (!method) {
                throw UsageError("unknown dither '" + name +
                                 "': use auto, floyd-steinberg, atkinson, ordered or none");
            }
            line.options.dither = *method;
        } else if (arg == "--brightness" || arg == "--contrast") {
            const std::string& text = value();
            const std::optional<int> amount =
                ParseInt(text, -convert::kMaxAdjustment, convert::kMaxAdjustment);
            if (!amount) {
                // arg.substr(2) drops the dashes, so the line starts with "brightness" or
                // "contrast".
                throw UsageError(arg.substr(2) + " '" + text +
                                 "' is not a whole number from -100 to 100");
            }
            (arg == "--brightness" ? line.options.brightness : line.options.contrast) = *amount;
        } else if (arg == "--invert") {
            line.options.invert = true;
        } else {
            throw UsageError("unknown option '" + arg + "' for convert");
        }
    }
    // Exactly two names are needed, wherever they stand among the options.
    if (operands.size() != 2) {
        throw UsageError("convert takes a picture and an output file name");
    }
    line.picture = operands[0];
    line.output = operands[1];
    line.format = OutputFormatOf(line.output);
    // A size alone is the exact size wanted; with a fit mode it is that mode's box.
    line.options.fit = fit.value_or(sized ? convert::FitMode::Stretch : convert::FitMode::Fit);
    return line;
}

}  // namespace

int RunConvertCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    // Declared outside the try so that the out-of-memory message can name line.picture.
    ConvertLine line;
    try {
        line = Parse(args);
    } catch (const Error& error) {
        if (!IsUsageError(error)) {
            throw;
        }
        // A usage error prints one line plus the convert usage and gives 64; any other Error from
        // parsing reaches the caller.
        err << "vantrel-cli: " << OneLine(error.what()) << '\n' << kConvertUsage;
        return kExitUsage;
    }
    try {
        // Read, convert, then encode in the chosen format. Any Error thrown on the way is reported
        // by the catch below with status 2.
        const convert::RgbaImage picture =
            convert::ReadPictureFile(convert::LinkedPictureDecoders, line.picture);
        const Picture logo = PictureFromLogo(convert::ConvertToLogo(picture, line.options));
        const std::vector<std::uint8_t> bytes =
            line.format == OutputFormat::Png ? convert::EncodePng(logo) : EncodeBmp(logo);
        if (line.output == "-") {
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out.flush()) {
                throw Error("Cannot write to standard output");
            }
        } else if (const Result<void> written = ReplaceFileContents(line.output, bytes); !written) {
            const std::error_code error = written.error().cause();
            throw Error(ErrorKind::Io,
                        "Cannot write " + line.output + ": " + written.error().what(),
                        error.message(), error);
        }
    } catch (const Error& error) {
        Messages messages(err);
        messages.report(error.what());
        // Details, when present, give a second message line, as for the rewrapped write failure
        // above.
        if (!error.details().empty()) {
            messages.report(error.details());
        }
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        Messages(err).report("Not enough memory to convert " + line.picture);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vantrel::cli
