// SPDX-License-Identifier: MIT
// gbp-emulator's command line: help, version, usage errors, and what it leaves behind when it
// cannot start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/EmulatorProcess.h"
#include "tests/support/TempFolder.h"

namespace gbp::testing {
namespace {

// status stays -1 when the process could not be started or did not exit normally.
struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr together
};

Outcome Emulator(const std::string& arguments) {
    Outcome run;
    // 2>&1 sends stderr down the same pipe, so messages from either stream can be searched.
    const std::string command =
        std::string(gbp::testing::EmulatorProgram()) + " " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    // Reads until fread returns 0, at end of output or on error, keeping only the bytes actually
    // read.
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status. A program killed by a signal has no exit code and is reported
    // as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(EmulatorCommand, HelpVersionAndUsageErrors) {
    struct Case {
        const char* arguments;
        int status;
        const char* output;
    };
    // Help and version exit 0, and every usage error exits 64 with its own message.
    const Case cases[] = {
        {"--help", 0, "Exit status"},
        {"--version", 0, "gbp-emulator 1."},
        {"", 64, "give exactly one of --pty and --port"},
        {"--pty --port /dev/null", 64, "give exactly one of --pty and --port"},
        {"--pty --frobnicate", 64, "unknown option --frobnicate"},
        {"--pty --max-payload 63", 64, "--max-payload takes a number from 64 to 4096"},
        {"--pty --drop", 64, "--drop needs a value"},
    };
    for (const Case& c : cases) {
        const Outcome run = Emulator(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.output.find(c.output), std::string::npos)
            << c.arguments << ": " << run.output;
    }
}

// The port path does not exist, so startup must fail with status 1 and the OS error text, and must
// not have created the store folder.
TEST(EmulatorCommand, PortThatCannotBeOpenedLeavesNoStoreBehind) {
    vantrel::testing::TempFolder folder;
    const auto store = folder.path() / "store";
    const Outcome run = Emulator("--port " + (folder.path() / "no-such-port").string() +
                                 " --store " + store.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("No such file or directory"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST(EmulatorCommand, UnloadableStoreFileStopsTheStartAndIsKept) {
    vantrel::testing::TempFolder folder;
    const auto store = folder.path() / "store";
    std::filesystem::create_directory(store);
    // This file is one byte over the 65535 an entry may hold.
    std::ofstream(store / "01-03.bin", std::ios::binary) << std::string(65536, 'x');
    const auto link = folder.path() / "com4";
    const Outcome run = Emulator("--pty --link " + link.string() + " --store " + store.string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("more than an entry's 65535; not started"), std::string::npos)
        << run.output;
    // No "serving on" line and no pty link means the store was refused before serving began.
    EXPECT_EQ(run.output.find("serving on"), std::string::npos) << run.output;
    EXPECT_EQ(std::filesystem::file_size(store / "01-03.bin"), 65536u);
    // symlink_status is used so that even a dangling link would count as left behind.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

}  // namespace
}  // namespace gbp::testing
