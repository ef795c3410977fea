// SPDX-License-Identifier: MIT
// The commands of vantrel-cli. Each starts from a fresh document and runs the same operations, in
// the same order, as a user clicking the window's buttons would, with the same messages.
#include "cli/Commands.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

#ifndef VANTREL_NO_CONVERT
#include "cli/ConvertCommand.h"
#endif
#include "base/Error.h"
#include "cli/Help.h"
#include "cli/InfoJson.h"
#include "cli/Messages.h"
#include "cli/PortsCommand.h"
#include "cli/ShowCommand.h"
#include "cli/StopSignals.h"
#include "cli/ThumbnailCommand.h"
#include "cli/TransferProgress.h"
#include "cli/Usage.h"
#include "device/ports/PortMap.h"
#include "document/Backup.h"
#include "document/BackupOrigin.h"
#include "document/Document.h"
#include "document/Transfer.h"
#include "files/BmpCodec.h"
#include "files/PictureFile.h"
#include "logo/LogoBlock.h"
#include "vantrel/Version.h"

namespace vantrel::cli {

namespace {

struct CommandLine {
    std::string command;
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;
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

bool IsFlag(const std::string& command, const std::string& arg) {
    const auto flags = kCommandFlags.find(command);
    return flags != kCommandFlags.end() &&
           std::find(flags->second.begin(), flags->second.end(), arg) != flags->second.end();
}

CommandLine Parse(std::span<const std::string> args) {
    CommandLine line;
    line.command = args[0];
    const auto known = kCommandOptions.find(line.command);
    if (known == kCommandOptions.end()) {
        throw UsageError("unknown command '" + line.command + "'");
    }
    bool optionsEnded = false;  // after "--" every argument is a file name, even "-x.sec"
    for (std::size_t i = 1; i < args.size(); ++i) {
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
            const std::string arg = word.substr(0, equals);
            const auto& allowed = known->second;
            if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end()) {
                throw UsageError("unknown option '" + arg + "' for " + line.command);
            }
            if (equals == std::string::npos && i + 1 >= args.size()) {
                throw UsageError("option '" + arg + "' needs a value");
            }
            const std::string value =
                equals == std::string::npos ? args[++i] : word.substr(equals + 1);
            if (!line.options.emplace(arg, value).second) {
                throw UsageError("option '" + arg + "' given twice");
            }
        } else {
            line.operands.push_back(word);
        }
    }
    if (line.operands.size() != 1) {
        throw UsageError(line.command + " takes exactly one file name");
    }
    return line;
}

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
    try {
        const gbp::ports::PortChoice choice = gbp::ports::ParsePortChoice(*port);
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
        for (LogoSlot slot : kBothSlots) {
            if (!decoded.isValid(slot)) {
                m_invalidBlock = true;
                m_messages.report(kInvalidFormatMessage);
            }
        }
    }

    // Whether an operation succeeded; its failure is reported. A decode's result is reported.
    bool check(const Result<void>& result) {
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
        TransferEvents events;
        events.step = [&progress](TransferStep step) { progress.step(TransferStepText(step)); };
        events.failed = [this](const Error& error) { m_messages.transferFailed(error); };
        return events;
    }

    int exitStatus() const {
        if (m_messages.anyFailed()) {
            return kExitFailed;
        }
        return m_invalidBlock ? kExitInvalidBlock : kExitOk;
    }

private:
    Messages m_messages;
    Document m_document;
    bool m_invalidBlock = false;
};

// "Load section" of a file, or of standard input for "-": the same bytes, the same limit.
Result<Decoded> LoadSectionOrInput(Document& document, const std::string& path) {
    if (path != kStandardOutput) {
        return document.loadSection(path);
    }
    std::vector<std::uint8_t> bytes;
    char block[4096];
    while (std::cin.read(block, sizeof block) || std::cin.gcount() > 0) {
        bytes.insert(bytes.end(), block, block + std::cin.gcount());
        if (bytes.size() > kSectionBufferSize) {
            return Error(ErrorKind::Io, "I/O error 27",
                         "Standard input holds more than " + std::to_string(kSectionBufferSize) +
                             " bytes; a section file holds at most " +
                             std::to_string(kSectionBufferSize) + " bytes.");
        }
    }
    if (std::cin.bad()) {
        return Error("Cannot read standard input", ErrorKind::Io);
    }
    return document.takeSection(bytes);
}

int Info(const CommandLine& line, std::ostream& out, std::ostream& err) {
    Session session(err);
    Document& document = session.document();
    if (!session.check(LoadSectionOrInput(document, line.operands[0]))) {
        return kExitFailed;
    }
    if (line.flags.contains("--json")) {
        WriteInfoJson(document, out);
        return session.exitStatus();
    }
    for (LogoSlot slot : kBothSlots) {
        const BlockHeader header = ReadBlockHeader(document.section, slot);
        out << "slot " << SlotNumber(slot) << ": offset " << header.offset << " width "
            << unsigned{header.width} << " height " << unsigned{header.height} << " reserved "
            << unsigned{header.reserved};
        if (header.valid()) {
            out << " size " << document.slot(slot).BlockSize << " valid\n";
        } else {
            out << " invalid\n";
        }
    }
    out << "section length " << document.sectionLength() << '\n';
    return session.exitStatus();
}

// A picture that pack refuses but convert takes (a photo, a PNG) is pointed to convert.
Result<PutResult> PointToConvert(Result<PutResult> loaded, const std::string& path) {
    static constexpr std::string_view kConvertible[] = {".png",  ".jpg", ".jpeg", ".gif",
                                                        ".webp", ".tif", ".tiff"};
    if (loaded || !loaded.error().details().empty()) {
        return loaded;
    }
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string_view ending : kConvertible) {
        if (lower.ends_with(ending)) {
            return loaded.error().withDetails(
                "pack takes BMP pictures; make one with: vantrel-cli convert " + path +
                " LOGO.bmp");
        }
    }
    return loaded;
}

int Pack(const CommandLine& line, std::ostream& err) {
    Session session(err);
    Document& document = session.document();
    if (const auto from = Option(line, "--from");
        from && !session.check(document.loadSection(*from))) {
        return kExitFailed;
    }
    const std::pair<LogoSlot, const char*> pictures[] = {{kStartupSlot, "--start"},
                                                         {kShutdownSlot, "--shutdown"}};
    for (const auto& [slot, option] : pictures) {
        const auto path = Option(line, option);
        if (path && !session.check(PointToConvert(document.loadBmp(slot, *path), *path))) {
            return kExitFailed;
        }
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
    out.flush();
    if (!out) {
        throw Error("Cannot write to standard output");
    }
}

int Unpack(const CommandLine& line, std::ostream& out, std::ostream& err) {
    if (!Option(line, "--start") && !Option(line, "--shutdown")) {
        throw UsageError("unpack needs --start or --shutdown, or both");
    }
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
    std::vector<std::pair<PendingReplacement*, std::string>> prepared;
    std::optional<LogoSlot> toStandardOutput;
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [slot, option] = outputs[i];
        const auto path = Option(line, option);
        // A slot whose block was refused shows no logo of this section: nothing to write.
        if (!path || !ReadBlockHeader(document.section, slot).valid()) {
            continue;
        }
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
    for (const auto& [replacement, path] : prepared) {
        if (!session.check(Attempt([&] {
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
    const DevicePort port = ParsePort(line);
    TransferProgress progress(err,
                              ProgressDisplayFor(errIsTerminal, line.flags.contains("--quiet")));
    Session session(err);
    Document& document = session.document();
    const Result<Decoded> decoded =
        vantrel::Download(document, port, session.transferEvents(progress));
    if (!decoded) {
        return kExitFailed;
    }
    session.decoded(*decoded);
    progress.finished(document.sectionLength(), "read");
    const bool saved = session.check(Attempt([&] {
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
    TransferProgress progress(err,
                              ProgressDisplayFor(errIsTerminal, line.flags.contains("--quiet")));
    Session session(err);
    Document& document = session.document();
    Messages& messages = session.messages();
    if (!session.check(document.loadSection(line.operands[0]))) {
        return kExitFailed;
    }
    StopSignalDeferral deferral;
    UploadOptions options;
    options.backup = !line.flags.contains("--no-backup");
    options.beforeErase = [&](const std::string& backupPath) {
        if (!backupPath.empty()) {
            messages.report("backup of the device's section: " + backupPath);
        }
        deferral.begin();
    };
    options.afterWrite = [&] { deferral.end(); };
    const UploadResult result =
        vantrel::Upload(document, port, options, session.transferEvents(progress));
    if (result.decoded) {
        session.decoded(*result.decoded);
    }
    if (result.erased && !result.written && !result.backupPath.empty()) {
        messages.report("the device's previous section is in " + result.backupPath);
    }
    if (const int signal = deferral.received(); signal != 0) {
        messages.report(std::string(StopSignalName(signal)) +
                        " received during the upload; stopped once its write had ended");
        return 128 + signal;
    }
    if (!result.ok()) {
        return kExitFailed;
    }
    progress.finished(document.sectionLength(), "written");
    return session.exitStatus();
}

// The backups in the backup folder, one line each.
int Backups(std::ostream& out, std::ostream& err) {
    const std::string folder = BackupFolder();
    const std::vector<BackupEntry> backups = ListBackups(folder);
    if (backups.empty()) {
        Messages(err).report("no backups in " + folder);
        return kExitOk;
    }
    for (const BackupEntry& backup : backups) {
        out << backup.time << "  ";
        if (backup.origin) {
            out << backup.origin->port;
            if (!backup.origin->device.empty() && backup.origin->device != backup.origin->port) {
                out << ' ' << backup.origin->device;
            }
        } else {
            out << "port unknown";
        }
        out << "  start-up " << backup.startupLogo << "  shut-down " << backup.shutdownLogo << "  "
            << backup.path << '\n';
    }
    return kExitOk;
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
    return RunCommandLine(args, out, err, false);
}

int RunCommandLine(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                   bool errIsTerminal) {
    if (args.empty()) {
        err << Usage();
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        out << Help();
        return WithOutputChecked(kExitOk, out, err);
    }
    // COMMAND --help, wherever the option stands before "--".
    if (const std::optional<std::string> help = CommandHelp(args[0])) {
        for (const std::string& arg : args.subspan(1)) {
            if (arg == "--") {
                break;
            }
            if (arg == "--help" || arg == "-h") {
                out << *help;
                return WithOutputChecked(kExitOk, out, err);
            }
        }
    }
    if (args[0] == "--version") {
        out << "vantrel-cli " << kVersion << '\n';
        return WithOutputChecked(kExitOk, out, err);
    }
    if (args[0] == "help") {
        const std::optional<std::string> help = CommandHelp(args[1]);
        if (!help || args.size() > 2) {
            err << "vantrel-cli: help takes one command: "
                << OneLine(help ? "'" + args[2] + "' is one too many"
                                : "unknown command '" + args[1] + "'")
                << '\n'
                << Usage();
            return kExitUsage;
        }
        out << *help;
        return WithOutputChecked(kExitOk, out, err);
    }
    if (args[0] == "convert") {
#ifdef VANTREL_NO_CONVERT
        err << "vantrel-cli: convert is not part of this build: its picture libraries were "
               "missing\n";
        return kExitUsage;
#else
        return WithOutputChecked(RunConvertCommand(args.subspan(1), out, err), out, err);
#endif
    }
    if (args[0] == "show") {
        return WithOutputChecked(
            RunShowCommand(args.subspan(1), out, err, StandardOutputShowStyle()), out, err);
    }
    if (args[0] == "thumbnail") {
        return RunThumbnailCommand(args.subspan(1), err);
    }
    if (args[0] == "ports") {
        return RunPortsCommand(args.subspan(1), out, err);
    }
    if (args[0] == "backups") {
        if (args.size() > 1) {
            err << "vantrel-cli: backups takes no arguments\n" << Usage();
            return kExitUsage;
        }
        return WithOutputChecked(Backups(out, err), out, err);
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
        err << "vantrel-cli: " << OneLine(error.what()) << '\n' << Usage();
        return kExitUsage;
    }
}

}  // namespace vantrel::cli
