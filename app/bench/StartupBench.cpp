// SPDX-License-Identifier: MIT
// Start-up benchmark: time from process start to the first painted window, and resident memory
// then, for Vantrel, for a bare Qt window of the same size and for a window of Vantrel's Qt
// widgets alone; medians of several runs and the ratios to the bare window. Runs on its own Xvfb
// server when there is one, else offscreen.
//   VANTREL_STARTUP_RUNS=N sets the number of runs (default 15).
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double milliseconds;
    double residentMegabytes;
};

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Reads one line from `fd`, waiting at most `timeoutMs` in all.
std::optional<std::string> ReadLine(int fd, int timeoutMs) {
    std::string line;
    const long long deadline =
        MonotonicNanoseconds() + static_cast<long long>(timeoutMs) * 1000000LL;
    while (line.find('\n') == std::string::npos) {
        const long long left = (deadline - MonotonicNanoseconds()) / 1000000LL;
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
            return std::nullopt;
        }
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return std::nullopt;
        }
        line.append(buffer, static_cast<std::size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

// Starts `program` with `arguments`, its standard output on a pipe; returns the pid and the
// pipe's read end.
std::optional<std::pair<pid_t, int>> Spawn(const std::string& program,
                                           const std::vector<std::string>& arguments,
                                           const std::vector<std::string>& environment) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int status =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (status != 0) {
        close(pipeFds[0]);
        return std::nullopt;
    }
    return std::make_pair(pid, pipeFds[0]);
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The environment of the measured programs: ours without any display settings, then `extra`.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            text.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            text.rfind("VANTREL_REPORT_FIRST_PAINT=", 0) == 0) {
            continue;
        }
        result.push_back(text);
    }
    result.insert(result.end(), extra.begin(), extra.end());
    result.emplace_back("VANTREL_REPORT_FIRST_PAINT=1");
    return result;
}

std::optional<Sample> Measure(const std::string& program,
                              const std::vector<std::string>& environment) {
    const long long start = MonotonicNanoseconds();
    const auto child = Spawn(program, {}, environment);
    if (!child) {
        return std::nullopt;
    }
    const auto [pid, out] = *child;
    const std::optional<std::string> line = ReadLine(out, 30000);
    close(out);
    long long paintedAt = 0;
    long residentKb = 0;
    if (!line || std::sscanf(line->c_str(), "first-paint-ns %lld rss-kb %ld", &paintedAt,
                             &residentKb) != 2) {
        Stop(pid);
        return std::nullopt;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return Sample{static_cast<double>(paintedAt - start) / 1e6,
                  static_cast<double>(residentKb) / 1024.0};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main() {
    int runs = 15;
    if (const char* text = std::getenv("VANTREL_STARTUP_RUNS")) {
        runs = std::max(1, std::atoi(text));
    }

    // Our own X server, so that the measured windows open nowhere else.
    std::optional<pid_t> xvfb;
    std::vector<std::string> display = {"QT_QPA_PLATFORM=offscreen"};
    std::string where = "offscreen";
    for (const char* candidate : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
        if (access(candidate, X_OK) != 0) {
            continue;
        }
        const auto server =
            Spawn(candidate,
                  {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"},
                  Environment({}));
        if (!server) {
            break;
        }
        const std::optional<std::string> number = ReadLine(server->second, 10000);
        close(server->second);
        if (!number) {
            Stop(server->first);
            break;
        }
        xvfb = server->first;
        display = {"DISPLAY=:" + *number, "QT_QPA_PLATFORM=xcb"};
        where = "Xvfb :" + *number;
        break;
    }

    struct Program {
        const char* name;
        std::string path;
        std::vector<double> milliseconds;
        std::vector<double> megabytes;
    };
    std::vector<Program> programs = {{"vantrel", VANTREL_PROGRAM, {}, {}},
                                     {"bare Qt window", BARE_WINDOW_PROGRAM, {}, {}},
                                     {"widgets alone", WIDGETS_WINDOW_PROGRAM, {}, {}}};
    // Qt wants a private runtime folder; without one each start warns on standard error.
    char runtime[] = "/tmp/vantrel-bench-XXXXXX";
    const bool ownRuntime =
        std::getenv("XDG_RUNTIME_DIR") == nullptr && mkdtemp(runtime) != nullptr;
    if (ownRuntime) {
        display.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
    }
    const std::vector<std::string> environment = Environment(display);
    int status = 0;
    // One unmeasured round warms the page cache and the font cache. Each round starts with
    // another program, so that none is always the one started while the X server still tears
    // down the window before it.
    for (int round = -1; round < runs && status == 0; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Program& program =
                programs[(i + static_cast<std::size_t>(round + 1)) % programs.size()];
            const std::optional<Sample> sample = Measure(program.path, environment);
            if (!sample) {
                std::fprintf(stderr, "startup: %s did not report its first paint\n", program.name);
                status = 1;
                break;
            }
            if (round >= 0) {
                program.milliseconds.push_back(sample->milliseconds);
                program.megabytes.push_back(sample->residentMegabytes);
            }
        }
    }
    if (xvfb) {
        Stop(*xvfb);
    }
    if (ownRuntime) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
    if (status != 0) {
        return status;
    }

    std::printf("Start-up to first painted window, medians of %d runs (%s):\n", runs,
                where.c_str());
    for (const Program& program : programs) {
        std::printf("  %-15s %8.1f ms   RSS %6.1f MB\n", program.name, Median(program.milliseconds),
                    Median(program.megabytes));
    }
    for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
        const std::string label = std::string("ratio, ") + (i == 0 ? "vantrel" : "widgets");
        std::printf("  %-15s %8.2f x    RSS %6.2f x\n", label.c_str(),
                    Median(programs[i].milliseconds) / Median(programs[1].milliseconds),
                    Median(programs[i].megabytes) / Median(programs[1].megabytes));
    }
    return 0;
}
