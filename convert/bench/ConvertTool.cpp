// `vantrel-cli convert` as a program of its own, for the benchmark scripts: the same function,
// so that they measure what users run whether or not the command-line tool dispatches to it.
#include <iostream>
#include <string>
#include <vector>

#include "cli/ConvertCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vantrel::cli::RunConvertCommand(args, std::cerr);
}
