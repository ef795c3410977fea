// vantrel-cli: entry point.
#ifdef _WIN32
#include <io.h>
#include <windows.h>
// shellapi.h after windows.h: it needs its types.
#include <shellapi.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace {

#ifdef _WIN32
// The arguments in UTF-8, as every path in Vantrel is: argv holds them in the ANSI code page,
// which cannot spell every file name.
std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
        if (size > 0) {
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        }
        arg.pop_back();  // the terminating zero
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
}
#endif

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
    const std::vector<std::string> args = Arguments();
#else
    const std::vector<std::string> args(argv + 1, argv + argc);
#endif
#ifdef _WIN32
    const bool errIsTerminal = ::_isatty(_fileno(stderr)) != 0;
#else
    const bool errIsTerminal = ::isatty(STDERR_FILENO) == 1;
#endif
    using namespace vantrel::cli;
    int status = RunCommandLine(args, std::cout, std::cerr, errIsTerminal);
    // The close can be the first to hear that the last buffered bytes found no room.
    if (std::fclose(stdout) != 0 && (status == kExitOk || status == kExitInvalidBlock)) {
        std::cerr << "vantrel-cli: " << kOutputErrorMessage << " (" << std::strerror(errno)
                  << ")\n";
        status = kExitFailed;
    }
    return status;
}
