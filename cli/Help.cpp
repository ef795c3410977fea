// SPDX-License-Identifier: MIT
// The help texts, kept per command so that the whole tool's help and each command's say the same.
#include "cli/Help.h"

namespace vantrel::cli {
namespace {

// One command's entry, the single source from which Usage, Help and CommandHelp all build their
// text, so the whole tool's help and each command's help cannot say different things.
struct CommandText {
    // CommandHelp compares this word exactly, case included; "help" is an entry too, so "help
    // help" finds one.
    const char* name;
    // The usage lines without "usage: "; lines that go on a usage begin with spaces.
    const char* usage;
    // What the command does, each line indented by two spaces.
    const char* text;
};

// Usage and Help print the entries in this order; each usage text ends with a newline, which
// UsageLines needs in order to split it, and each continuation line starts with spaces so it keeps
// its own indentation.
constexpr CommandText kCommands[] = {
    {"info", "vantrel-cli info SECTION|- [--json]\n",
     "  info SECTION     load a section file (- reads standard input) and describe its two logo\n"
     "                   blocks\n"
     "                     vantrel-cli info 01-03.sec\n"
     "                   --json prints one JSON object instead: \"slots\", an array of two\n"
     "                   objects with \"slot\" (1 start-up, 2 shut-down), \"offset\", \"width\",\n"
     "                   \"height\", \"reserved\", \"valid\" (true or false) and \"size\" (the\n"
     "                   block's bytes, null when invalid); and \"section_length\"\n"},
    {"pack", "vantrel-cli pack OUT [--from SECTION] [--start PICTURE] [--shutdown PICTURE]\n",
     "  pack OUT         build a section file: load --from (a section file), then load --start\n"
     "                   and --shutdown (BMP pictures, cut to 96 x 92, four greys), save OUT;\n"
     "                   make other pictures BMP logos with convert first\n"
     "                     vantrel-cli pack 01-03.sec --from old.sec --start boot.bmp\n"},
    {"unpack", "vantrel-cli unpack SECTION [--start OUT.bmp|-] [--shutdown OUT.bmp|-]\n",
     "  unpack SECTION   save the logos of a section file as BMP files; at least one of\n"
     "                   --start and --shutdown\n"
     "                     vantrel-cli unpack 01-03.sec --start boot.bmp --shutdown bye.bmp\n"},
    {"download", "vantrel-cli download --port COMn|DEVICE [-q|--quiet] OUT|-\n",
     "  download         read the logo section from the device into a section file\n"
     "                     vantrel-cli download --port COM4 01-03.sec\n"},
    {"upload", "vantrel-cli upload --port COMn|DEVICE [-q|--quiet] [--no-backup] SECTION\n",
     "  upload           write a section file into the device (erases the entry first); a\n"
     "                   section whose logo blocks fail their header test, or whose logos reach\n"
     "                   past its end, is refused. First the device's section is kept in the\n"
     "                   backup folder $XDG_DATA_HOME/vantrel/backups\n"
     "                   (~/.local/share/vantrel/backups) and its file named; --no-backup skips\n"
     "                   that. To restore one, upload it. SIGINT, SIGTERM and SIGHUP wait until\n"
     "                   the write has ended.\n"
     "                     vantrel-cli upload --port COM4 01-03.sec\n"},
    {"convert",
     "vantrel-cli convert PICTURE OUT.bmp|OUT.png|- [--fit|--fill|--stretch] [--size WxH]\n"
     "                 [--dither auto|floyd-steinberg|atkinson|ordered|none]\n"
     "                 [--brightness N] [--contrast N] [--invert]\n",
     "  convert          make any picture (PNG, JPEG, GIF, BMP, WebP, TIFF) a four-grey logo\n"
     "                   BMP that pack and Load BMP take as it is: scaled to fit 96 x 92 (or\n"
     "                   --fill, --stretch, --size WxH), greys by luminance, dithered; an\n"
     "                   output named *.png is a PNG picture of the logo, - standard output\n"
     "                     vantrel-cli convert photo.jpg boot.bmp --fill\n"},
    {"show", "vantrel-cli show SECTION\n",
     "  show SECTION     draw both logos in the terminal (plain text when not a terminal)\n"
     "                     vantrel-cli show 01-03.sec\n"},
    {"thumbnail", "vantrel-cli thumbnail SECTION OUT.png SIZE\n",
     "  thumbnail        draw both logos as the window shows them into a PNG file SIZE pixels\n"
     "                   high, for file managers\n"
     "                     vantrel-cli thumbnail 01-03.sec logos.png 256\n"},
    {"backups", "vantrel-cli backups\n",
     "  backups          list the backups Upload kept, oldest first: when, from which port and\n"
     "                   device, both logos' sizes, and the file\n"
     "                     vantrel-cli backups\n"},
    {"ports", "vantrel-cli ports [set COMn DEVICE | unset COMn]\n",
     "  ports            list this machine's serial ports and the device each of COM1 to COM6\n"
     "                   stands for; 'ports set COM4 /dev/ttyUSB0' keeps that choice in the port\n"
     "                   file (with a warning when no such device is there now), 'ports unset\n"
     "                   COM4' drops it\n"
     "                     vantrel-cli ports set COM4 /dev/ttyUSB0\n"},
    {"help", "vantrel-cli help [COMMAND] | COMMAND --help | --help | --version\n",
     "  help [COMMAND]   this help, or one command's; COMMAND --help says the same\n"},
};

// Help puts this after the usage block and a blank line, straight before the commands' texts,
// which is why it ends with "Commands:".
constexpr const char* kIntroduction =
    "Vantrel's command-line tool: edits the start-up and shut-down logos of the device's logo\n"
    "section (NVM entry 1/3) exactly as the Vantrel window does.\n"
    "\n"
    "Commands:\n";

// Help appends this after the last command's text; its leading newline gives the blank line that
// closes the command list.
constexpr const char* kConventions =
    "\n"
    "--port takes COM1 to COM6 or a device path (--port /dev/ttyUSB0). COMn stands for the\n"
    "device named by the environment variable GBP_COMn when it is set, else by the line COMn=...\n"
    "of the port file $XDG_CONFIG_HOME/gbp/ports.conf (~/.config/gbp/ports.conf), else\n"
    "/dev/ttyS0 to /dev/ttyS5. On Windows the port file is %APPDATA%\\gbp\\ports.conf, its\n"
    "devices are Windows names (ports set COM4 COM12 keeps \\\\.\\COM12), and COMn is otherwise\n"
    "the system's own. When a port fails, a second line says which device and why.\n"
    "\n"
    "An output file named - is standard output: download's section, convert's logo, or one of\n"
    "unpack's pictures. While download and upload run, standard error shows each step (the reads,\n"
    "the erase, the write and its check), on a terminal with a running count of bytes and a\n"
    "percentage, otherwise one line a step; then the bytes moved. -q or --quiet silences that.\n"
    "\n"
    "After \"--\" every argument is a file name, so that one may start with '-'.\n"
    "\n"
    "Messages go to standard error, one line each, as the window would show them, and a second\n"
    "line with the reason where there is one.\n"
    "Exit status: 0 done; 1 done, but a logo block failed its header test (\"Invalid format !\");\n"
    "2 an error stopped the command (no output file was created or changed); 64 wrong usage;\n"
    "129, 130, 143 an upload was stopped by SIGHUP, SIGINT, SIGTERM once its write ended.\n";

// A command's usage lines, the first after `lead`, the next commands' after as many spaces.
std::string UsageLines(const CommandText& command, std::string_view lead) {
    // Built line by line: lead goes only before lines that do not start with a space.
    std::string lines;
    // A view into the constant text, shortened from the front as each line is consumed.
    std::string_view usage = command.usage;
    while (!usage.empty()) {
        // One past the line's newline, so the line keeps its '\n'; this relies on the usage ending
        // with a newline, as every entry of kCommands does.
        const std::size_t end = usage.find('\n') + 1;
        const std::string_view line = usage.substr(0, end);
        // Lines going on a usage keep their own indentation.
        lines += line.starts_with(' ') ? std::string(line) : std::string(lead) + std::string(line);
        // Drops the line just copied; the loop stops once the final newline has been consumed.
        usage.remove_prefix(end);
    }
    return lines;
}

}  // namespace

// Joins the usage lines of all commands into one block that reads as a single usage message.
std::string Usage() {
    std::string usage;
    for (const CommandText& command : kCommands) {
        // Only the first command, info, gets "usage: "; each later one gets seven spaces, the
        // width of "usage: ", so every command name starts in the same column.
        usage += UsageLines(command, usage.empty() ? "usage: " : "       ");
    }
    return usage;
}

std::string Help() {
    // The same usage block that Usage returns, then a blank line, then the introduction.
    std::string help = Usage() + "\n" + kIntroduction;
    for (const CommandText& command : kCommands) {
        // Each text already ends with a newline and indents its lines by two spaces, so the texts
        // are joined as they are.
        help += command.text;
    }
    return help + kConventions;
}

// Searches kCommands for an exact name match; for convert the result is its "usage: vantrel-cli
// convert ..." lines, a blank line, then its description.
std::optional<std::string> CommandHelp(std::string_view name) {
    for (const CommandText& command : kCommands) {
        if (name == command.name) {
            // Uses the lead "usage: ", as the first line of Usage() does, so one command's help
            // opens the way the whole usage block does.
            return UsageLines(command, "usage: ") + "\n" + command.text;
        }
    }
    // No entry matched, for example a misspelling or a different case such as "Info"; the caller
    // decides what to print.
    return std::nullopt;
}

}  // namespace vantrel::cli
