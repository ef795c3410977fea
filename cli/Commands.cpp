// The commands of vantrel-cli. Each starts from the state of a freshly started window and runs
// the same operations, in the same order, as a user clicking its buttons would.
#include "cli/Commands.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "cli/CliUserInterface.h"
#include "cli/ConvertCommand.h"
#include "editor/PictureFiles.h"
#include "editor/SectionFiles.h"
#include "editor/Transfer.h"
#include "files/PictureFile.h"
#include "logo/Error.h"
#include "logo/LogoBlock.h"
#include "vantrel/Version.h"

namespace vantrel::cli {

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli info SECTION\n"
    "       vantrel-cli pack OUT [--from SECTION] [--start PICTURE] [--shutdown PICTURE]\n"
    "       vantrel-cli unpack SECTION [--start OUT.bmp] [--shutdown OUT.bmp]\n"
    "       vantrel-cli download --port COMn OUT\n"
    "       vantrel-cli upload --port COMn SECTION\n"
    "       vantrel-cli convert PICTURE OUT.bmp [--fit|--fill|--stretch] [--size WxH]\n"
    "                 [--dither auto|floyd-steinberg|atkinson|ordered|none]\n"
    "                 [--brightness N] [--contrast N] [--invert]\n"
    "       vantrel-cli --help | --version\n";

constexpr const char* kHelp =
    "Vantrel's command-line tool: edits the start-up and shut-down logos of the device's logo\n"
    "section (NVM entry 1/3) exactly as the Vantrel window does.\n"
    "\n"
    "Commands:\n"
    "  info SECTION     load a section file and describe its two logo blocks\n"
    "                     vantrel-cli info 01-03.sec\n"
    "  pack OUT         build a section file: load --from (a section file), then load --start\n"
    "                   and --shutdown (BMP pictures, cut to 96 x 92, four greys), save OUT\n"
    "                     vantrel-cli pack 01-03.sec --from old.sec --start boot.bmp\n"
    "  unpack SECTION   save the logos of a section file as BMP files\n"
    "                     vantrel-cli unpack 01-03.sec --start boot.bmp --shutdown bye.bmp\n"
    "  download         read the logo section from the device into a section file\n"
    "                     vantrel-cli download --port COM4 01-03.sec\n"
    "  upload           write a section file into the device (erases the entry first)\n"
    "                     vantrel-cli upload --port COM4 01-03.sec\n"
    "  convert          make any picture (PNG, JPEG, GIF, BMP, WebP, TIFF) a four-grey logo\n"
    "                   BMP that pack and Load BMP take as it is: scaled to fit 96 x 92 (or\n"
    "                   --fill, --stretch, --size WxH), greys by luminance, dithered\n"
    "                     vantrel-cli convert photo.jpg boot.bmp --fill\n"
    "\n"
    "Ports COM1 to COM6 map to /dev/ttyS0 to /dev/ttyS5, or to the device named by the\n"
    "environment variable GBP_COMn (for example GBP_COM4=/dev/ttyUSB0).\n"
    "\n"
    "After \"--\" every argument is a file name, so that one may start with '-'.\n"
    "\n"
    "Messages go to standard error, one line each, as the window would show them.\n"
    "Exit status: 0 done; 1 done, but a logo block failed its header test (\"Invalid format !\");\n"
    "2 an error stopped the command (no output file was created or changed); 64 wrong usage.\n";

struct CommandLine {
    std::string command;
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;
};

struct UsageError {
    std::string message;
};

// The options each command takes; every one of them takes a value.
const std::map<std::string, std::vector<std::string>> kCommandOptions = {
    {"info", {}},
    {"pack", {"--from", "--start", "--shutdown"}},
    {"unpack", {"--start", "--shutdown"}},
    {"download", {"--port"}},
    {"upload", {"--port"}},
};

CommandLine Parse(std::span<const std::string> args) {
    CommandLine line;
    line.command = args[0];
    const auto known = kCommandOptions.find(line.command);
    if (known == kCommandOptions.end()) {
        throw UsageError{"unknown command '" + line.command + "'"};
    }
    bool optionsEnded = false;  // after "--" every argument is a file name, even "-x.sec"
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            const auto& allowed = known->second;
            if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
                throw UsageError{"unknown option '" + arg + "' for " + line.command};
            }
            if (i + 1 >= args.size()) {
                throw UsageError{"option '" + arg + "' needs a value"};
            }
            if (!line.options.emplace(arg, args[++i]).second) {
                throw UsageError{"option '" + arg + "' given twice"};
            }
        } else {
            line.operands.push_back(arg);
        }
    }
    if (line.operands.size() != 1) {
        throw UsageError{line.command + " takes exactly one file name"};
    }
    return line;
}

std::optional<std::string> Option(const CommandLine& line, const std::string& name) {
    const auto it = line.options.find(name);
    return it == line.options.end() ? std::nullopt : std::optional(it->second);
}

// "COM1" to "COM6", in any letter case, as the window's port selector offers them.
std::uint8_t ParsePort(const CommandLine& line) {
    const std::optional<std::string> port = Option(line, "--port");
    if (!port) {
        throw UsageError{line.command + " needs --port COMn"};
    }
    std::string upper = *port;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.size() != 4 || upper.compare(0, 3, "COM") != 0 || upper[3] < '1' || upper[3] > '6') {
        throw UsageError{"unknown port '" + *port + "': use COM1 to COM6"};
    }
    return static_cast<std::uint8_t>(upper[3] - '0');
}

// One run of a command: a freshly started editor, and the record of what went wrong.
class Session {
public:
    explicit Session(std::ostream& err) : m_ui(err) {
        m_state.setCaptionListener([this](const std::string& caption) {
            if (caption == kInvalidFormatCaption) {
                m_invalidBlock = true;
                m_ui.report(caption);
            }
        });
        FormCreate(m_state);
    }

    EditorState& state() { return m_state; }

    // Runs one button's operation inside the window's guard. False when it failed.
    bool run(const std::function<void()>& operation) {
        return RunHandler(m_ui, operation) && !m_ui.failed();
    }

    int exitStatus() const {
        if (m_ui.failed()) {
            return kExitFailed;
        }
        return m_invalidBlock ? kExitInvalidBlock : kExitOk;
    }

    CliUserInterface& ui() { return m_ui; }

private:
    CliUserInterface m_ui;
    EditorState m_state;
    bool m_invalidBlock = false;
};

int Info(const CommandLine& line, std::ostream& out, std::ostream& err) {
    Session session(err);
    EditorState& state = session.state();
    if (!session.run([&] { LoadSection(state, line.operands[0]); })) {
        return kExitFailed;
    }
    for (LogoSlot slot : kBothSlots) {
        const BlockHeader header = ReadBlockHeader(state.section, slot);
        out << "slot " << SlotNumber(slot) << ": offset " << header.offset << " width "
            << unsigned{header.width} << " height " << unsigned{header.height} << " reserved "
            << unsigned{header.reserved};
        if (header.valid()) {
            out << " size " << state.slot(slot).BlockSize << " valid\n";
        } else {
            out << " invalid\n";
        }
    }
    out << "section length " << state.sectionLength() << '\n';
    return session.exitStatus();
}

int Pack(const CommandLine& line, std::ostream& err) {
    Session session(err);
    EditorState& state = session.state();
    if (const auto from = Option(line, "--from");
        from && !session.run([&] { LoadSection(state, *from); })) {
        return kExitFailed;
    }
    if (const auto start = Option(line, "--start");
        start && !session.run([&] { LoadBmp(state, kStartupSlot, *start); })) {
        return kExitFailed;
    }
    if (const auto shutdown = Option(line, "--shutdown");
        shutdown && !session.run([&] { LoadBmp(state, kShutdownSlot, *shutdown); })) {
        return kExitFailed;
    }
    if (!session.run([&] { SaveSection(state, line.operands[0]); })) {
        return kExitFailed;
    }
    return session.exitStatus();
}

int Unpack(const CommandLine& line, std::ostream& err) {
    Session session(err);
    EditorState& state = session.state();
    if (!session.run([&] { LoadSection(state, line.operands[0]); })) {
        return kExitFailed;
    }
    const std::pair<LogoSlot, const char*> outputs[] = {{kStartupSlot, "--start"},
                                                        {kShutdownSlot, "--shutdown"}};
    // Every picture is written beside its target before any target changes, so that a picture
    // that cannot be written leaves the other's file as it was too.
    PendingReplacement pending[std::size(outputs)];
    std::vector<std::pair<PendingReplacement*, std::string>> prepared;
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [slot, option] = outputs[i];
        const auto path = Option(line, option);
        // A slot whose block was refused shows no logo of this section: nothing to write.
        if (!path || !ReadBlockHeader(state.section, slot).valid()) {
            continue;
        }
        if (!session.run([&] { PrepareBmpFile(*path, state.image(slot).picture, pending[i]); })) {
            return kExitFailed;
        }
        prepared.emplace_back(&pending[i], *path);
    }
    for (const auto& [replacement, path] : prepared) {
        if (!session.run([&] {
                if (replacement->commit()) {
                    throw Error("Cannot create file " + path);
                }
            })) {
            return kExitFailed;
        }
    }
    return session.exitStatus();
}

int Download(const CommandLine& line, std::ostream& err) {
    const std::uint8_t port = ParsePort(line);
    Session session(err);
    EditorState& state = session.state();
    CliUserInterface& ui = session.ui();
    if (!session.run([&] { vantrel::Download(state, ui, port); })) {
        return kExitFailed;
    }
    if (!session.run([&] { SaveSection(state, line.operands[0]); })) {
        return kExitFailed;
    }
    return session.exitStatus();
}

int Upload(const CommandLine& line, std::ostream& err) {
    const std::uint8_t port = ParsePort(line);
    Session session(err);
    EditorState& state = session.state();
    CliUserInterface& ui = session.ui();
    if (!session.run([&] { LoadSection(state, line.operands[0]); })) {
        return kExitFailed;
    }
    if (!session.run([&] { vantrel::Upload(state, ui, port); })) {
        return kExitFailed;
    }
    return session.exitStatus();
}

// A result that never reached standard output (a full disk, a closed pipe) fails the command.
int WithOutputChecked(int status, std::ostream& out, std::ostream& err) {
    if (out.flush()) {
        return status;
    }
    err << "vantrel-cli: " << kOutputErrorMessage << '\n';
    return kExitFailed;
}

}  // namespace

int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        out << kUsage << '\n' << kHelp;
        return WithOutputChecked(kExitOk, out, err);
    }
    if (args[0] == "--version") {
        out << "vantrel-cli " << kVersion << '\n';
        return WithOutputChecked(kExitOk, out, err);
    }
    if (args[0] == "convert") {
        return RunConvertCommand(args.subspan(1), err);
    }
    try {
        const CommandLine line = Parse(args);
        if (line.command == "info") {
            return WithOutputChecked(Info(line, out, err), out, err);
        }
        if (line.command == "pack") {
            return Pack(line, err);
        }
        if (line.command == "unpack") {
            return Unpack(line, err);
        }
        if (line.command == "download") {
            return Download(line, err);
        }
        return Upload(line, err);
    } catch (const UsageError& error) {
        err << "vantrel-cli: " << error.message << '\n' << kUsage;
        return kExitUsage;
    }
}

}  // namespace vantrel::cli
