// SPDX-License-Identifier: MIT
// Runs the permission tests as an ordinary user: started as root (as in CI), the process first
// becomes "nobody", since root reads and writes every file and no refusal could be seen.
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        constexpr gid_t kNogroup = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
            std::perror("cannot leave root for the permission tests");
            return 1;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
