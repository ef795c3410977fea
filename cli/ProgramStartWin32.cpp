// SPDX-License-Identifier: MIT
// vantrel-cli's start on Windows: the arguments from the wide command line in UTF-8, as every
// path in Vantrel is (argv holds them in the ANSI code page, which cannot spell every file name).
#include <io.h>
#include <windows.h>
// shellapi.h after windows.h: it needs its types.
#include <shellapi.h>

#include <cstdio>

#include "cli/ProgramStart.h"

namespace vantrel::cli {

std::vector<std::string> ProgramArguments(int, char**) {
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

bool StandardErrorIsTerminal() {
    return ::_isatty(_fileno(stderr)) != 0;
}

bool StandardOutputTakesColour() {
    return false;
}

}  // namespace vantrel::cli
