// SPDX-License-Identifier: MIT
// Failed loads and saves on real files: the message the user reads, and that a failure changes
// nothing in memory and leaves the folder as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "editor/tests/SectionTestUtil.h"

namespace vantrel::testing {
namespace {

enum class Operation { Load, Save };

// An editor that shows two full logos, so that any change a failure makes is visible.
EditorState EditorWithTwoLogos() {
    // The source folder lives only for this call, so every later check sees the loaded section in
    // memory and never the file it came from.
    TempFolder source;
    WriteBytes(source / "logos", TwoFullLogos());
    EditorState state = StartedEditor();
    // ClickLoadSection returns the boxes the click showed, and an empty list means the load
    // succeeded. ADD_FAILURE records the problem without returning, so callers still get a state.
    if (!ClickLoadSection(state, source / "logos").empty()) {
        ADD_FAILURE() << "the fixture did not load";
    }
    return state;
}

// Dispatching on the operation lets one case table drive both dialogs with the same checks.
std::vector<ShownBox> Click(Operation operation, EditorState& state, const std::string& path) {
    return operation == Operation::Load ? ClickLoadSection(state, path)
                                        : ClickSaveSection(state, path);
}

// Each case builds its fixture in a fresh folder and records the folder's listing. It then loads
// two logos and takes a snapshot. The click must show exactly the expected error box, and neither
// memory nor the folder may change.
TEST(SectionFailure, EachFailingPathGivesItsMessageAndChangesNothing) {
    struct Case {
        const char* what;
        Operation operation;
        // Makes the fixture in the folder and returns the name to confirm in the dialog.
        std::function<std::string(const TempFolder&)> fixture;
        const char* box;
    };
    // Names of 300 characters exceed the 255-byte name limit of common Linux file systems, so the
    // open fails on the name itself.
    const std::string longName(300, 'n');
    const Case cases[] = {
        {"missing file", Operation::Load, [](const TempFolder& f) { return f / "none.sec"; },
         "File not found."},
        {"missing folder", Operation::Load,
         [](const TempFolder& f) { return f / "none/01-03.sec"; }, "Invalid filename."},
        {"file used as a folder", Operation::Load,
         [](const TempFolder& f) {
             // "plain" is a regular file, so a path that passes through it as a folder cannot be
             // resolved.
             WriteBytes(f / "plain", {1, 2, 3});
             return f / "plain/01-03.sec";
         },
         "Invalid filename."},
        {"name too long", Operation::Load, [&](const TempFolder& f) { return f / longName; },
         "Invalid filename."},
        {"folder", Operation::Load,
         [](const TempFolder& f) {
             // A folder that exists is refused as access denied, not as a bad name.
             std::filesystem::create_directory(f / "sub");
             return f / "sub";
         },
         "File access denied."},
        {"pipe", Operation::Load,
         [](const TempFolder& f) {
             ::mkfifo((f / "pipe").c_str(), 0600);
             // The load must come back with a refusal instead of blocking on the pipe.
             return f / "pipe";
         },
         "File access denied."},
        {"endless device", Operation::Load, [](const TempFolder&) { return "/dev/zero"; },
         "File access denied."},
        {"symbolic link to an empty device", Operation::Load,
         [](const TempFolder& f) {
             // The name looks like an ordinary section file but resolves to a character device,
             // which is refused like the other files that are not regular.
             std::filesystem::create_symlink("/dev/null", f / "01-03.sec");
             return f / "01-03.sec";
         },
         "File access denied."},
        {"one byte more than the buffer", Operation::Load,
         [](const TempFolder& f) {
             // One byte past kSectionBufferSize is the smallest file the size check must reject.
             WriteBytes(f / "big", Bytes(kSectionBufferSize + 1, 0));
             return f / "big";
         },
         "I/O error 27."},
        {"missing folder", Operation::Save,
         [](const TempFolder& f) { return f / "none/01-03.sec"; }, "Invalid filename."},
        {"file used as a folder", Operation::Save,
         [](const TempFolder& f) {
             // The save cases mirror the load cases. A missing file is not a failure for a save,
             // which creates it, so that case has no save twin.
             WriteBytes(f / "plain", {1, 2, 3});
             return f / "plain/01-03.sec";
         },
         "Invalid filename."},
        {"name too long", Operation::Save, [&](const TempFolder& f) { return f / longName; },
         "Invalid filename."},
        {"folder", Operation::Save,
         [](const TempFolder& f) {
             std::filesystem::create_directory(f / "sub");
             return f / "sub";
         },
         "File access denied."},
        {"pipe", Operation::Save,
         [](const TempFolder& f) {
             ::mkfifo((f / "pipe").c_str(), 0600);
             return f / "pipe";
         },
         "File access denied."},
    };
    for (const Case& c : cases) {
        // The same "what" text appears for both operations, so the trace names the operation too.
        SCOPED_TRACE(std::string(c.operation == Operation::Load ? "load: " : "save: ") + c.what);
        TempFolder folder;
        // The fixture runs before the listing is taken, so the files it creates count as the
        // folder's prior contents.
        const std::string path = c.fixture(folder);
        const std::vector<std::string> entries = folder.entries();
        EditorState state = EditorWithTwoLogos();
        const Snapshot before(state);

        EXPECT_EQ(Click(c.operation, state, path), ErrorBox(c.box));

        ExpectUnchanged(before, state);
        EXPECT_EQ(folder.entries(), entries);
    }
}

// A file one byte too big must not overwrite even the part of the buffer it would fit into.
// Filling it with 0x01 instead of zeros makes any partial copy visible.
TEST(SectionFailure, FileOneByteOverTheBufferLeavesTheLoadedSection) {
    TempFolder folder;
    WriteBytes(folder / "big", Bytes(kSectionBufferSize + 1, 0x01));
    EditorState state = EditorWithTwoLogos();
    const Snapshot before(state);
    EXPECT_EQ(ClickLoadSection(state, folder / "big"), ErrorBox("I/O error 27."));
    ExpectUnchanged(before, state);
    // 4422 is the length of the two full logos that were loaded before, 2211 bytes each.
    EXPECT_EQ(state.document.sectionLength(), 4422u);
}

// Lowers the soft limit of open files and takes every free descriptor below it; restores both.
class AllDescriptorsTaken {
public:
    AllDescriptorsTaken() {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        // Capping the soft limit at 64 keeps the number of descriptors to take small. The loop
        // bound of 256 is above that cap, so the loop normally ends on a failed open.
        lowered.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 64);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int i = 0; i < 256; ++i) {
            // O_CLOEXEC keeps these descriptors out of any process the editor might start while
            // they are held.
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                // The test counts as exhausted only when the failure is EMFILE. Any other error,
                // or reaching 256 opens, leaves the flag false and the test stops.
                m_exhausted = errno == EMFILE;
                break;
            }
            m_taken.push_back(fd);
        }
    }
    // The destructor closes the descriptors before restoring the old limit, so the process is
    // never holding more descriptors than its current limit allows.
    ~AllDescriptorsTaken() {
        for (int fd : m_taken) {
            ::close(fd);
        }
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    bool exhausted() const { return m_exhausted; }

private:
    // m_saved holds both the soft and the hard limit as they were, so that both can be restored.
    rlimit m_saved{};
    std::vector<int> m_taken;
    bool m_exhausted = false;
};

TEST(SectionFailure, NoFreeDescriptorGivesTooManyOpenFiles) {
    TempFolder folder;
    WriteBytes(folder / "example", {0x04, 0x02, 0x00, 0x1B, 0xE4});
    EditorState state = EditorWithTwoLogos();
    // UndefinedBehaviorSanitizer checks the dynamic type of the first error it sees shown
    // through a pipe of its own; let that happen while descriptors are still free.
    ClickLoadSection(state, folder / "missing");
    // The snapshot is taken after the warm-up load, so any effect of that failed load belongs to
    // the baseline.
    const Snapshot before(state);
    std::vector<ShownBox> loadBoxes;
    std::vector<ShownBox> saveBoxes;
    {
        // The inner scope releases the descriptors right after the two clicks, so the expectations
        // below run with files available again.
        AllDescriptorsTaken taken;
        ASSERT_TRUE(taken.exhausted());
        loadBoxes = ClickLoadSection(state, folder / "example");
        saveBoxes = ClickSaveSection(state, folder / "new.sec");
    }
    EXPECT_EQ(loadBoxes, ErrorBox("Too many open files."));
    EXPECT_EQ(saveBoxes, ErrorBox("Too many open files."));
    ExpectUnchanged(before, state);
    // Only the original file may remain. A created "new.sec" or a temporary file would add an
    // entry.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"example"});
}

// A save that runs out of space: a tiny tmpfs mounted in a child's own user and mount
// namespaces, holding an older section file that must survive.
TEST(SectionFailure, DiskFullSaveKeepsTheOldFileAndLeavesNoTemporary) {
    // The child uses this exit status to report that it could not set up its namespaces, kept
    // apart from its own pass status 0 and fail status 1.
    constexpr int kNoNamespace = 77;
    TempFolder folder;
    const std::string mountPoint = folder / "small";
    std::filesystem::create_directory(mountPoint);
    EditorState state = EditorWithTwoLogos();
    ASSERT_EQ(state.document.sectionLength(), 4422u);
    const Bytes old(3000, 0x42);

    // Forking keeps the user namespace, the mount namespace and the tmpfs confined to the child.
    // The child works on its own copy of the state.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The ids are read before unshare, because inside the new user namespace they read as the
        // overflow id until the maps are written.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            ::_exit(kNoNamespace);
        }
        // The helper returns true only if opening, writing and closing all succeed. fclose is
        // checked because a buffered write can fail only when it is flushed.
        const auto put = [](const char* file, const std::string& text) {
            FILE* out = std::fopen(file, "w");
            const bool ok = out != nullptr && std::fputs(text.c_str(), out) >= 0;
            return (out != nullptr && std::fclose(out) == 0) && ok;
        };
        // An unprivileged process must write "deny" to setgroups before gid_map. Each map makes
        // the caller root inside the namespace. Making "/" recursively private keeps the tmpfs
        // mount from propagating out of the child's namespace.
        if (!put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=8k") != 0) {
            ::_exit(kNoNamespace);
        }
        // Two pages: the old file takes one, the 4,422 new bytes need two.
        const std::string target = mountPoint + "/01-03.sec";
        int failures = 0;
        // Failures are printed and counted rather than asserted, because the child ends with _exit
        // and only its exit status reaches the parent's test.
        const auto check = [&failures](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "disk-full save: %s\n", what);
                ++failures;
            }
        };
        WriteBytes(target, old);
        check(ClickSaveSection(state, target) == ErrorBox("Disk full."), "no \"Disk full.\" box");
        check(ReadBytes(target) == old, "the old file changed");
        // Exactly one entry, the old file, proves the save left no temporary file beside it.
        check(std::distance(std::filesystem::directory_iterator(mountPoint),
                            std::filesystem::directory_iterator()) == 1,
              "a temporary file was left");
        ::_exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to read, so that case fails here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) {
        GTEST_SKIP() << "this system lets no process mount a small tmpfs of its own";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's messages above";
}

}  // namespace
}  // namespace vantrel::testing
