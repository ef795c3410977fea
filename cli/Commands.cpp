// The commands of vantrel-cli. Each starts from a fresh document and runs the same operations, in
// the same order, as a user clicking the window's buttons would, with the same messages.
#include "cli/Commands.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

#ifndef VANTREL_NO_CONVERT
#include "cli/ConvertCommand.h"
#endif
#include "base/Error.h"
#include "cli/InfoJson.h"
#include "cli/Messages.h"
#include "cli/PortsCommand.h"
#include "cli/StopSignals.h"
#include "cli/TransferProgress.h"
#include "cli/Usage.h"
#include "device/ports/PortMap.h"
#include "document/Document.h"
#include "document/Transfer.h"
#include "files/BmpCodec.h"
#include "files/PictureFile.h"
#include "logo/LogoBlock.h"
#include "vantrel/Version.h"

namespace vantrel::cli {

namespace {

// The short form: written to standard error when no command is given or after a usage error's
// line, and printed ahead of kHelp on standard output for --help or -h.
constexpr const char* kUsage =
    "usage: vantrel-cli info SECTION [--json]\n"
    "       vantrel-cli pack OUT [--from SECTION] [--start PICTURE] [--shutdown PICTURE]\n"
    "       vantrel-cli unpack SECTION [--start OUT.bmp|-] [--shutdown OUT.bmp|-]\n"
    "       vantrel-cli download --port COMn|DEVICE [-q|--quiet] OUT|-\n"
    "       vantrel-cli upload --port COMn|DEVICE [-q|--quiet] [--no-backup] SECTION\n"
    "       vantrel-cli ports [set COMn DEVICE | unset COMn]\n"
    "       vantrel-cli convert PICTURE OUT.bmp [--fit|--fill|--stretch] [--size WxH]\n"
    "                 [--dither auto|floyd-steinberg|atkinson|ordered|none]\n"
    "                 [--brightness N] [--contrast N] [--invert]\n"
    "       vantrel-cli --help | --version\n";

// The long text for --help. The exit statuses it lists are those of Commands.h (0, 1, 2, 64), plus
// 128 and the signal's number for a stopped upload.
constexpr const char* kHelp =
    "Vantrel's command-line tool: edits the start-up and shut-down logos of the device's logo\n"
    "section (NVM entry 1/3) exactly as the Vantrel window does.\n"
    "\n"
    "Commands:\n"
    "  info SECTION     load a section file and describe its two logo blocks\n"
    "                     vantrel-cli info 01-03.sec\n"
    "                   --json prints one JSON object instead: \"slots\", an array of two\n"
    "                   objects with \"slot\" (1 start-up, 2 shut-down), \"offset\", \"width\",\n"
    "                   \"height\", \"reserved\", \"valid\" (true or false) and \"size\" (the\n"
    "                   block's bytes, null when invalid); and \"section_length\"\n"
    "  pack OUT         build a section file: load --from (a section file), then load --start\n"
    "                   and --shutdown (BMP pictures, cut to 96 x 92, four greys), save OUT\n"
    "                     vantrel-cli pack 01-03.sec --from old.sec --start boot.bmp\n"
    "  unpack SECTION   save the logos of a section file as BMP files\n"
    "                     vantrel-cli unpack 01-03.sec --start boot.bmp --shutdown bye.bmp\n"
    "  download         read the logo section from the device into a section file\n"
    "                     vantrel-cli download --port COM4 01-03.sec\n"
    "  upload           write a section file into the device (erases the entry first); a\n"
    "                   section whose logo blocks fail their header test is refused. First\n"
    "                   the device's section is kept in the backup folder\n"
    "                   $XDG_DATA_HOME/vantrel/backups (~/.local/share/vantrel/backups) and\n"
    "                   its file named; --no-backup skips that. To restore one, upload it.\n"
    "                   SIGINT, SIGTERM and SIGHUP wait until the write has ended.\n"
    "                     vantrel-cli upload --port COM4 01-03.sec\n"
    "  convert          make any picture (PNG, JPEG, GIF, BMP, WebP, TIFF) a four-grey logo\n"
    "                   BMP that pack and Load BMP take as it is: scaled to fit 96 x 92 (or\n"
    "                   --fill, --stretch, --size WxH), greys by luminance, dithered\n"
    "                     vantrel-cli convert photo.jpg boot.bmp --fill\n"
    "\n"
    "  ports            list this machine's serial ports and the device each of COM1 to COM6\n"
    "                   stands for; 'ports set COM4 /dev/ttyUSB0' keeps that choice in the port\n"
    "                   file, 'ports unset COM4' drops it\n"
    "                     vantrel-cli ports set COM4 /dev/ttyUSB0\n"
    "\n"
    "--port takes COM1 to COM6 or a device path (--port /dev/ttyUSB0). COMn stands for the\n"
    "device named by the environment variable GBP_COMn when it is set, else by the line COMn=...\n"
    "of the port file $XDG_CONFIG_HOME/gbp/ports.conf (~/.config/gbp/ports.conf), else\n"
    "/dev/ttyS0 to /dev/ttyS5. On Windows the port file is %APPDATA%\\gbp\\ports.conf, its\n"
    "devices are Windows names (ports set COM4 COM12 keeps \\\\.\\COM12), and COMn is otherwise\n"
    "the system's own. When a port fails, a second line says which device and why.\n"
    "\n"
    "An output file named - is standard output: download's section, or one of unpack's\n"
    "pictures. While download and upload run, standard error shows each step and then the\n"
    "bytes moved, when it is a terminal; -q or --quiet silences that.\n"
    "\n"
    "After \"--\" every argument is a file name, so that one may start with '-'.\n"
    "\n"
    "Messages go to standard error, one line each, as the window would show them.\n"
    "Exit status: 0 done; 1 done, but a logo block failed its header test (\"Invalid format !\");\n"
    "2 an error stopped the command (no output file was created or changed); 64 wrong usage;\n"
    "129, 130, 143 an upload was stopped by SIGHUP, SIGINT, SIGTERM once its write ended.\n";

// What Parse makes of one command line. Every command handled by Parse needs exactly one file name
// in operands.
struct CommandLine {
    // The first argument. Once Parse returns, it is known to be a key of kCommandOptions.
    std::string command;
    std::vector<std::string> operands;
    // Each option given with a value, keyed by its name. A second use of the same name is refused.
    std::map<std::string, std::string> options;
    // The flags given, held as a set so that a repeated flag fails its insert and is reported.
    std::set<std::string> flags;
};

// Where a command's output file names standard output.
constexpr std::string_view kStandardOutput = "-";

// The options each command takes with a value.
const std::map<std::string, std::vector<std::string>> kCommandOptions = {
    {"info", {}},
    {"pack", {"--from", "--start", "--shutdown"}},
    {"unpack", {"--start", "--shutdown"}},
    {"download", {"--port"}},
    {"upload", {"--port"}},
};

// The options that take no value; -q stands for --quiet.
const std::map<std::string, std::vector<std::string>> kCommandFlags = {
    {"info", {"--json"}},
    {"download", {"--quiet"}},
    {"upload", {"--quiet", "--no-backup"}},
};

// A command missing from kCommandFlags, such as pack or unpack, takes no flags, so its dashed
// words are tested as options instead.
bool IsFlag(const std::string& command, const std::string& arg) {
    const auto flags = kCommandFlags.find(command);
    return flags != kCommandFlags.end() &&
           std::find(flags->second.begin(), flags->second.end(), arg) != flags->second.end();
}

// args[0] must exist; RunCommandLine returns before calling this when args is empty. Each later
// word is read, in the order of the tests below, as the "--" marker, a flag, an option with its
// value, or an operand.
CommandLine Parse(std::span<const std::string> args) {
    CommandLine line;
    line.command = args[0];
    const auto known = kCommandOptions.find(line.command);
    // The table of options also serves as the list of known commands. "convert" and "ports" are
    // handled before Parse is called, so they never reach it.
    if (known == kCommandOptions.end()) {
        throw UsageError("unknown command '" + line.command + "'");
    }
    bool optionsEnded = false;  // after "--" every argument is a file name, even "-x.sec"
    for (std::size_t i = 1; i < args.size(); ++i) {
        // "-q" is turned into "--quiet" before any test. So for a command without that flag, such
        // as info, the error names '--quiet' as the unknown option.
        const std::string word = args[i] == "-q" ? std::string("--quiet") : args[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsFlag(line.command, word)) {
            if (!line.flags.insert(word).second) {
                throw UsageError("option '" + word + "' given twice");
            }
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            // "--port=COM4" is "--port COM4".
            const std::size_t equals = word.find('=');
            // Only the part before '=' names the option. "--port=COM4" gives arg "--port" and
            // value "COM4", while "--port=" gives an empty value.
            const std::string arg = word.substr(0, equals);
            const auto& allowed = known->second;
            // A flag written with a value, such as "--json=1", also lands here and is refused,
            // because "--json" is not among the command's options.
            if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
                throw UsageError("unknown option '" + arg + "' for " + line.command);
            }
            // Without '=', the value is the next argument, taken as it stands even when it starts
            // with '-'. So "--port -q" sets the port to "-q".
            if (equals == std::string::npos && i + 1 >= args.size()) {
                throw UsageError("option '" + arg + "' needs a value");
            }
            const std::string value =
                equals == std::string::npos ? args[++i] : word.substr(equals + 1);
            // emplace keeps the first value and reports a second, so "--from a.sec --from b.sec"
            // is a usage error rather than a silent override.
            if (!line.options.emplace(arg, value).second) {
                throw UsageError("option '" + arg + "' given twice");
            }
        } else {
            // A lone "-" falls through to here as an operand, since that is how an output file
            // names standard output. So does every word after "--".
            line.operands.push_back(word);
        }
    }
    // This is checked after the loop, so both a missing file name and an extra one, as in "info
    // a.sec b.sec", are usage errors.
    if (line.operands.size() != 1) {
        throw UsageError(line.command + " takes exactly one file name");
    }
    return line;
}

// Returns a copy of the option's value, or nullopt when it was not given. Callers compare the
// result with kStandardOutput, which nullopt never equals.
std::optional<std::string> Option(const CommandLine& line, const std::string& name) {
    const auto it = line.options.find(name);
    return it == line.options.end() ? std::nullopt : std::optional(it->second);
}

// "COM1" to "COM6" in any letter case, as the window's port selector offers them, or the path of
// a serial device.
DevicePort ParsePort(const CommandLine& line) {
    const std::optional<std::string> port = Option(line, "--port");
    if (!port) {
        throw UsageError(line.command + " needs --port COMn or --port DEVICE");
    }
    // Any Error from ParsePortChoice becomes a usage error naming the text given. A bad port
    // therefore exits with status 64, not 2.
    try {
        const gbp::ports::PortChoice choice = gbp::ports::ParsePortChoice(*port);
        // A COMn choice carries its number in port and becomes a numbered DevicePort; otherwise
        // the choice holds a device path.
        if (choice.port) {
            return DevicePort(static_cast<std::uint8_t>(*choice.port));
        }
        return DevicePort::Device(choice.device);
    } catch (const Error&) {
        throw UsageError("unknown port '" + *port + "': use COM1 to COM6 or a device path");
    }
}

// The caption the window shows for a block that fails the header test; here a message line.
constexpr const char* kInvalidFormatMessage = "Invalid format !";

// One run of a command: a fresh document, and the record of what went wrong.
class Session {
public:
    explicit Session(std::ostream& err) : m_messages(err) {}

    Document& document() { return m_document; }
    Messages& messages() { return m_messages; }

    // A line for each block that failed the header test, as the window's caption would say.
    void decoded(const Decoded& decoded) {
        // Both slots are tested, so a section whose two blocks both fail prints "Invalid format !"
        // twice. Once set, the invalid-block mark is never cleared.
        for (LogoSlot slot : kBothSlots) {
            if (!decoded.isValid(slot)) {
                m_invalidBlock = true;
                m_messages.report(kInvalidFormatMessage);
            }
        }
    }

    // Whether an operation succeeded; its failure is reported. A decode's result is reported.
    bool check(const Result<void>& result) {
        // Which overload runs depends on the result type of the call passed in. Only the Decoded
        // overload goes on to report invalid blocks.
        if (!result) {
            m_messages.failed(result.error());
        }
        return result.ok();
    }
    bool check(const Result<Decoded>& result) {
        if (!result) {
            m_messages.failed(result.error());
            return false;
        }
        decoded(*result);
        return true;
    }
    bool check(const Result<PutResult>& result) {
        if (!result) {
            m_messages.failed(result.error());
        }
        return result.ok();
    }

    // A transfer's steps go to `progress`, its failure to the messages the moment it happens.
    TransferEvents transferEvents(TransferProgress& progress) {
        // The step callback keeps a reference to progress and the failure callback keeps this. The
        // events must not be called after either of them is gone.
        TransferEvents events;
        events.step = [&progress](TransferStep step) { progress.step(TransferStepText(step)); };
        // Failures go to transferFailed, at the moment they happen. That is why Download returns
        // the failure status without checking its result again.
        events.failed = [this](const Error& error) { m_messages.transferFailed(error); };
        return events;
    }

    // A reported failure outranks an invalid block, so status 2 wins over 1, and 0 needs neither.
    int exitStatus() const {
        if (m_messages.anyFailed()) {
            return kExitFailed;
        }
        return m_invalidBlock ? kExitInvalidBlock : kExitOk;
    }

private:
    Messages m_messages;
    Document m_document;
    // Set only by decoded(). It turns a completed command's status from 0 into 1.
    bool m_invalidBlock = false;
};

// Prints each slot's header, or the JSON form, to out and returns the session's status. The caller
// then flushes out and checks it.
int Info(const CommandLine& line, std::ostream& out, std::ostream& err) {
    Session session(err);
    Document& document = session.document();
    if (!session.check(document.loadSection(line.operands[0]))) {
        return kExitFailed;
    }
    // The JSON form replaces the text lines entirely. Its exit status still comes from the
    // session, as for the text form.
    if (line.flags.contains("--json")) {
        WriteInfoJson(document, out);
        return session.exitStatus();
    }
    for (LogoSlot slot : kBothSlots) {
        // Every header field is printed even for an invalid block. The fields are widened to
        // unsigned so they print as numbers even if stored as bytes.
        const BlockHeader header = ReadBlockHeader(document.section, slot);
        out << "slot " << SlotNumber(slot) << ": offset " << header.offset << " width "
            << unsigned{header.width} << " height " << unsigned{header.height} << " reserved "
            << unsigned{header.reserved};
        if (header.valid()) {
            // The block size is read from the document's slot only when the header passed,
            // matching the JSON form's null size for an invalid block.
            out << " size " << document.slot(slot).BlockSize << " valid\n";
        } else {
            out << " invalid\n";
        }
    }
    out << "section length " << document.sectionLength() << '\n';
    return session.exitStatus();
}

// The order is fixed: the --from section first, then the start-up and shut-down pictures over its
// slots, and only then the save. Any failure therefore returns before OUT is written.
int Pack(const CommandLine& line, std::ostream& err) {
    Session session(err);
    Document& document = session.document();
    // Without --from, the pictures go into the fresh document's section.
    if (const auto from = Option(line, "--from");
        from && !session.check(document.loadSection(*from))) {
        return kExitFailed;
    }
    if (const auto start = Option(line, "--start");
        start && !session.check(document.loadBmp(kStartupSlot, *start))) {
        return kExitFailed;
    }
    if (const auto shutdown = Option(line, "--shutdown");
        shutdown && !session.check(document.loadBmp(kShutdownSlot, *shutdown))) {
        return kExitFailed;
    }
    if (!session.check(document.saveSection(line.operands[0]))) {
        return kExitFailed;
    }
    return session.exitStatus();
}

// Writes `bytes` to standard output for an output file named "-"; throws Error when it fails.
void WriteToStandardOutput(std::ostream& out, std::span<const std::uint8_t> bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test makes an error in writing out the stream's buffer, such as a closed
    // pipe, show up here rather than later.
    out.flush();
    if (!out) {
        throw Error("Cannot write to standard output");
    }
}

int Unpack(const CommandLine& line, std::ostream& out, std::ostream& err) {
    // This is checked before anything is loaded, since two pictures cannot share one stream. An
    // absent option gives nullopt, which never equals "-".
    if (Option(line, "--start") == kStandardOutput &&
        Option(line, "--shutdown") == kStandardOutput) {
        throw UsageError("only one of --start and --shutdown can be standard output (-)");
    }
    Session session(err);
    Document& document = session.document();
    if (!session.check(document.loadSection(line.operands[0]))) {
        return kExitFailed;
    }
    const std::pair<LogoSlot, const char*> outputs[] = {{kStartupSlot, "--start"},
                                                        {kShutdownSlot, "--shutdown"}};
    // Every picture is written beside its target before any target changes, so that a picture
    // that cannot be written leaves the other's file as it was too.
    PendingReplacement pending[std::size(outputs)];
    // Pairs each prepared replacement with its path, in slot order, for the commit loop and its
    // error message.
    std::vector<std::pair<PendingReplacement*, std::string>> prepared;
    std::optional<LogoSlot> toStandardOutput;
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [slot, option] = outputs[i];
        const auto path = Option(line, option);
        // A slot whose block was refused shows no logo of this section: nothing to write.
        if (!path || !ReadBlockHeader(document.section, slot).valid()) {
            continue;
        }
        // At most one slot gets here, because of the test at the top.
        if (*path == kStandardOutput) {
            toStandardOutput = slot;
            continue;
        }
        if (!session.check(
                Attempt([&] { PrepareBmpFile(*path, document.picture(slot), pending[i]); }))) {
            return kExitFailed;
        }
        prepared.emplace_back(&pending[i], *path);
    }
    // Standard output cannot be taken back: it is written once every file is ready, and before
    // any of them takes its target's place.
    if (toStandardOutput && !session.check(Attempt([&] {
            WriteToStandardOutput(out, EncodeBmp(document.picture(*toStandardOutput)));
        }))) {
        return kExitFailed;
    }
    // Commits run in slot order. If the second fails, the first commit has already run.
    for (const auto& [replacement, path] : prepared) {
        if (!session.check(Attempt([&] {
                // A false commit is turned into an Error so that check reports it like any other
                // failure.
                if (!replacement->commit()) {
                    throw Error("Cannot create file " + path);
                }
            }))) {
            return kExitFailed;
        }
    }
    return session.exitStatus();
}

int Download(const CommandLine& line, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    // The port is parsed first, so a bad --port is a usage error before any progress line or
    // transfer.
    const DevicePort port = ParsePort(line);
    // Progress lines show only when err is a terminal and quiet was not asked for; -q already
    // arrives as "--quiet".
    TransferProgress progress(err, errIsTerminal && !line.flags.contains("--quiet"));
    Session session(err);
    Document& document = session.document();
    const Result<Decoded> decoded =
        vantrel::Download(document, port, session.transferEvents(progress));
    // There is no check here: the failure has already reached the messages through the events'
    // failed callback.
    if (!decoded) {
        return kExitFailed;
    }
    // Invalid blocks do not stop the download. The section is still saved, and the status becomes
    // 1.
    session.decoded(*decoded);
    progress.finished(document.sectionLength(), "read");
    const bool saved = session.check(Attempt([&] {
        // With "-", exactly sectionLength() bytes of document.section go to standard output, with
        // nothing around them.
        if (line.operands[0] == kStandardOutput) {
            WriteToStandardOutput(out,
                                  std::span(document.section.data(), document.sectionLength()));
        } else {
            document.saveSection(line.operands[0]).take();
        }
    }));
    if (!saved) {
        return kExitFailed;
    }
    return session.exitStatus();
}

int Upload(const CommandLine& line, std::ostream& err, bool errIsTerminal) {
    const DevicePort port = ParsePort(line);
    TransferProgress progress(err, errIsTerminal && !line.flags.contains("--quiet"));
    Session session(err);
    Document& document = session.document();
    Messages& messages = session.messages();
    // The file is loaded before vantrel::Upload is called, so a section file that cannot be loaded
    // never reaches the device.
    if (!session.check(document.loadSection(line.operands[0]))) {
        return kExitFailed;
    }
    // Between beforeErase and afterWrite, stop signals are held by the deferral and reported
    // afterwards, as kHelp says.
    StopSignalDeferral deferral;
    UploadOptions options;
    options.backup = !line.flags.contains("--no-backup");
    // An empty backupPath reports nothing. The deferral begins only after the backup line has been
    // written.
    options.beforeErase = [&](const std::string& backupPath) {
        if (!backupPath.empty()) {
            messages.report("backup of the device's section: " + backupPath);
        }
        deferral.begin();
    };
    options.afterWrite = [&] { deferral.end(); };
    const UploadResult result =
        vantrel::Upload(document, port, options, session.transferEvents(progress));
    // The decode is reported whenever the upload result carries one, even when the upload later
    // failed.
    if (result.decoded) {
        session.decoded(*result.decoded);
    }
    // Only after an erase that no write followed is the backup's path named again, so that it can
    // be restored with upload.
    if (result.erased && !result.written && !result.backupPath.empty()) {
        messages.report("the device's previous section is in " + result.backupPath);
    }
    // A deferred signal decides the status before the result does. SIGINT, number 2, gives 130,
    // matching the statuses in kHelp.
    if (const int signal = deferral.received(); signal != 0) {
        messages.report(std::string(StopSignalName(signal)) +
                        " received during the upload; stopped once its write had ended");
        return 128 + signal;
    }
    if (!result.ok()) {
        return kExitFailed;
    }
    // The bytes-written line appears only for a successful upload, after any message above.
    progress.finished(document.sectionLength(), "written");
    return session.exitStatus();
}

// A result that never reached standard output (a full disk, a closed pipe) fails the command.
int WithOutputChecked(int status, std::ostream& out, std::ostream& err) {
    // Only help, version and info pass through here. Flushing makes a buffered write error visible
    // now, and a failed stream turns even status 0 or 1 into 2.
    if (out.flush()) {
        return status;
    }
    err << "vantrel-cli: " << kOutputErrorMessage << '\n';
    return kExitFailed;
}

}  // namespace

// Without the terminal flag, download and upload never show progress lines.
int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    return RunCommandLine(args, out, err, false);
}

int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                   bool errIsTerminal) {
    // With no arguments, the usage goes to err with status 64, whereas --help prints it to out
    // with status 0.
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
    // convert and ports read their own arguments, so they bypass Parse and its option tables.
    if (args[0] == "convert") {
#ifdef VANTREL_NO_CONVERT
        err << "vantrel-cli: convert is not part of this build: its picture libraries were "
               "missing\n";
        return kExitUsage;
#else
        return RunConvertCommand(args.subspan(1), err);
#endif
    }
    if (args[0] == "ports") {
        return RunPortsCommand(args.subspan(1), out, err);
    }
    try {
        const CommandLine line = Parse(args);
        // Parse has already refused any command outside kCommandOptions, so anything not named in
        // these tests is upload.
        if (line.command == "info") {
            return WithOutputChecked(Info(line, out, err), out, err);
        }
        if (line.command == "pack") {
            return Pack(line, err);
        }
        if (line.command == "unpack") {
            return Unpack(line, out, err);
        }
        if (line.command == "download") {
            return Download(line, out, err, errIsTerminal);
        }
        return Upload(line, err, errIsTerminal);
    } catch (const Error& error) {
        if (!IsUsageError(error)) {
            throw;
        }
        err << "vantrel-cli: " << error.what() << '\n' << kUsage;
        return kExitUsage;
    }
}

}  // namespace vantrel::cli
