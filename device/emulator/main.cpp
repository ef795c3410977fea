// SPDX-License-Identifier: MIT
// gbp-emulator: plays a device on the GBP serial protocol, on a new pseudo-terminal or on a
// serial port, keeping its NVM entries in a folder.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Device.h"
#include "Server.h"
#include "Store.h"

namespace {

using namespace gbp::emulator;

// Set by the signal handler and passed to Serve as its stop flag.
std::atomic<bool> g_stop{false};
// A signal handler may only touch lock-free atomics, so the build fails where atomic<bool> would
// need a lock.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnSignal(int) {
    g_stop.store(true);
}

// sysexits.h's EX_USAGE, as the command-line tool uses for a wrong command line.
constexpr int kUsageError = 64;

// Also printed after every command-line problem that Usage reports.
constexpr const char* kUsage =
    "usage: gbp-emulator (--pty [--link PATH] | --port DEVICE) [--store DIR] [--pace]\n"
    "                    [--max-payload M] [--refuse-hello] [--fail-write] [--fail-clear]\n"
    "                    [--drop PERCENT] [--corrupt PERCENT] [--delay MS]\n"
    "                    [--silent-after N] [--seed N]\n"
    "       gbp-emulator --help | --version\n";

constexpr const char* kHelp =
    "gbp-emulator plays a device on the GBP serial protocol, for runs and tests without\n"
    "hardware. It keeps the device's NVM entries in the store folder, one file per entry.\n"
    "\n"
    "  --pty              serve on a new pseudo-terminal; prints 'gbp-emulator: serving on PATH'\n"
    "  --link PATH        with --pty: also make PATH a symlink to it (removed at exit)\n"
    "  --port DEVICE      serve on a serial device instead\n"
    "  --store DIR        the store folder (default ./gbp-store)\n"
    "  --pace             both directions take the time they would at 115,200 baud\n"
    "  --max-payload M    the largest payload announced, 64 to 4096 (default 4096)\n"
    "  --refuse-hello     answer HELLO with BAD_ARGUMENT\n"
    "  --fail-write, --fail-clear   answer WRITE or CLEAR with WRITE_FAILED\n"
    "  --drop PERCENT     never answer that share of the received frames\n"
    "  --corrupt PERCENT  flip one bit in that share of the answers\n"
    "  --delay MS         wait MS milliseconds before every answer\n"
    "  --silent-after N   answer nothing after N frames\n"
    "  --seed N           seed of the drop and corrupt choices\n"
    "  --help, --version  this text, or the version\n"
    "\n"
    "Example: gbp-emulator --pty --link /tmp/gbp-com4 --store ./gbp-store\n"
    "then GBP_COM4=/tmp/gbp-com4 vantrel-cli download --port COM4 01-03.sec\n"
    "Exit status: 0 after SIGINT or SIGTERM, 1 when it cannot start, 64 for a wrong command "
    "line.\n";

// By default neither --pty nor --port is set, and the store folder is gbp-store relative to the
// current directory; Parse demands exactly one of pty and port.
struct Options {
    bool pty = false;
    std::string link;
    std::string port;
    std::string store = "gbp-store";
    DeviceOptions device;
    ServeOptions serve;
};

// Prints the problem and the usage text to stderr and exits with 64 without unwinding, so Parse
// and Number may call it from any depth.
[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "gbp-emulator: %s\n%s", problem.c_str(), kUsage);
    std::exit(kUsageError);
}

// Parses text as a decimal within [low, high], or ends the program through Usage.
unsigned long Number(std::string_view option, const char* text, unsigned long low,
                     unsigned long high) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The first-character test rejects an empty value, a sign and leading spaces, which strtoull
    // would accept, a minus even wrapping to a huge number; errno catches overflow and *end
    // trailing text, and "--drop 150" fails the bound of 100.
    if (text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || value < low ||
        value > high) {
        Usage(std::string(option) + " takes a number from " + std::to_string(low) + " to " +
              std::to_string(high));
    }
    // No call passes a high above ULONG_MAX, so the cast keeps the value.
    return static_cast<unsigned long>(value);
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as this option's value and moves i past it, so the loop does not
        // read it as an option; a missing value ends in Usage.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage(std::string(arg) + " needs a value");
            }
            return argv[++i];
        };
        // A repeated option overwrites the earlier value; flags simply stay set.
        if (arg == "--pty") {
            options.pty = true;
        } else if (arg == "--link") {
            options.link = value();
        } else if (arg == "--port") {
            options.port = value();
        } else if (arg == "--store") {
            options.store = value();
        } else if (arg == "--pace") {
            options.serve.pace = true;
        } else if (arg == "--max-payload") {
            options.device.maxPayload = Number(arg, value(), 64, 4096);
        } else if (arg == "--refuse-hello") {
            options.device.refuseHello = true;
        } else if (arg == "--fail-write") {
            options.device.failWrite = true;
        } else if (arg == "--fail-clear") {
            options.device.failClear = true;
        } else if (arg == "--drop") {
            options.serve.dropPercent = static_cast<unsigned>(Number(arg, value(), 0, 100));
        } else if (arg == "--corrupt") {
            options.serve.corruptPercent = static_cast<unsigned>(Number(arg, value(), 0, 100));
        } else if (arg == "--delay") {
            options.serve.delay = std::chrono::milliseconds(Number(arg, value(), 0, 60'000));
        } else if (arg == "--silent-after") {
            options.serve.silentAfter =
                Number(arg, value(), 0, std::numeric_limits<unsigned long>::max());
        } else if (arg == "--seed") {
            options.serve.seed = static_cast<std::uint32_t>(Number(arg, value(), 0, 0xFFFFFFFFul));
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            std::exit(0);
        } else if (arg == "--version") {
            std::printf("gbp-emulator %s\n", VANTREL_VERSION);
            std::exit(0);
        } else {
            Usage("unknown option " + std::string(arg));
        }
    }
    // True only when both or neither are given: --pty with --port X gives true == true, no option
    // gives false == false.
    if (options.pty == !options.port.empty()) {
        Usage("give exactly one of --pty and --port");
    }
    if (!options.link.empty() && !options.pty) {
        Usage("--link goes with --pty");
    }
    return options;
}

// Points `link` at `target`, replacing an old symlink but nothing else.
void MakeLink(const std::filesystem::path& link, const std::string& target) {
    std::error_code error;
    // symlink_status does not follow the link, so only a link itself is removed; a file or folder
    // at the path stays, create_symlink then throws and Run ends as not started.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(link, error))) {
        std::filesystem::remove(link, error);
    }
    std::filesystem::create_symlink(target, link);
}

// The lambda holds a reference to device, so the responder may be used only while that Device
// lives, as within the Serve calls in Run.
Responder AnswersOf(Device& device) {
    return [&device](std::span<const std::uint8_t> frame) { return device.answer(frame); };
}

int Run(const Options& options) {
    // sa_flags stays zero, without SA_RESTART, so a system call blocked when the signal arrives
    // fails with EINTR rather than being resumed.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, writing to a peer that has gone fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    ServeOptions serve = options.serve;
    serve.log = stderr;

    // The port first: no store folder is made for an emulator that cannot serve.
    if (!options.pty) {
        const int fd = OpenSerialDevice(options.port);
        std::optional<Store> store;
        // If the store cannot be loaded, the descriptor is closed before the exception reaches
        // main, which then returns 1.
        try {
            store.emplace(options.store);
        } catch (const std::exception&) {
            ::close(fd);
            throw;
        }
        Device device(*store, options.device);
        std::printf("gbp-emulator: serving on %s\n", options.port.c_str());
        // Flushed at once because stdout read through a pipe is fully buffered, and a waiting
        // script would otherwise not see the path before Serve blocks.
        std::fflush(stdout);
        Serve(fd, AnswersOf(device), serve, g_stop);
        ::close(fd);
        return 0;
    }
    // Here the pty exists before the store, so a store or link failure must close it again before
    // rethrowing.
    Pty pty = OpenPty();
    std::optional<Store> store;
    try {
        store.emplace(options.store);
        if (!options.link.empty()) {
            // The link names the slave side, which the host opens; the master end stays with
            // Serve.
            MakeLink(options.link, pty.slavePath);
        }
    } catch (const std::exception&) {
        ClosePty(pty);
        throw;
    }
    Device device(*store, options.device);
    std::printf("gbp-emulator: serving on %s\n", pty.slavePath.c_str());
    std::fflush(stdout);
    Serve(pty.master, AnswersOf(device), serve, g_stop);
    // Removed only after Serve returns; with errors ignored, a link already gone is no failure.
    if (!options.link.empty()) {
        std::error_code ignored;
        std::filesystem::remove(options.link, ignored);
    }
    ClosePty(pty);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Parse stays outside the try: it reports command-line problems itself and exits with 64.
    const Options options = Parse(argc, argv);
    try {
        return Run(options);
    } catch (const std::exception& e) {
        // Any exception from Run, such as a store or link that could not be made, becomes exit
        // status 1.
        std::fprintf(stderr, "gbp-emulator: %s; not started\n", e.what());
        return 1;
    }
}
