// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

// The program's behaviour on Linux and other POSIX systems: it is started with
// posix_spawn, its standard streams set up by spawn file actions, and SIGPIPE and
// SIGXFSZ at their default actions, which end a process that does not handle them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "program_test.h"

extern char** environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

namespace {

[[noreturn]] void fail_system(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Descriptors of the test's own are closed on exec too; spawn file actions give the
// child its copies.
struct FdTraits {
    using Value = int;
    static constexpr int none = -1;
    static int adopt(int fd)
    {
        if (fd < 0) {
            fail_system("cannot open a descriptor");
        }
        (void)::fcntl(fd, F_SETFD, FD_CLOEXEC);
        return fd;
    }
    static void close(int fd)
    {
        (void)::close(fd);
    }
};
using Fd = Owned<FdTraits>;

struct Pipe {
    Fd read;
    Fd write;
};

Pipe make_pipe()
{
    int fds[2];
    if (::pipe(fds) != 0) {
        fail_system("pipe");
    }
    return {.read = Fd(fds[0]), .write = Fd(fds[1])};
}

std::string read_all(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// A file in the test's temporary folder, removed at the end.
class TemporaryFile {
  public:
    TemporaryFile() : path_(testing::TempDir() + "product-report-XXXXXX")
    {
        Fd(::mkstemp(path_.data()));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile(TemporaryFile&&) = delete;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile()
    {
        (void)::unlink(path_.c_str());
    }

    [[nodiscard]] Fd open(int flags) const
    {
        return Fd(::open(path_.c_str(), flags));
    }
    [[nodiscard]] std::string contents() const
    {
        return read_all(open(O_RDONLY).get());
    }

  private:
    std::string path_;
};

// Standard input unless a test gives another.
int dev_null()
{
    static const Fd null(::open("/dev/null", O_RDONLY));
    return null.get();
}

// How the program is started: its standard streams, each a descriptor of the test's or
// -1 for closed; its arguments; and variables added to its environment.
struct Launch {
    int in = dev_null();
    int out = -1;
    int err = -1;
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
};

struct Posix {
    using Launch = ::Launch;
    static Outcome run(Launch launch);
    static Pipe pipe()
    {
        return make_pipe();
    }
    static std::string read_all(int fd)
    {
        return ::read_all(fd);
    }
};

// Starts the program and waits for it to end, for program_time_limit at most; a
// program still running then is killed.
Outcome Posix::run(Launch launch)
{
    std::vector<std::string> words = program_command();
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv(words.size() + 1, nullptr);
    std::transform(words.begin(), words.end(), argv.begin(),
                   [](auto& word) { return word.data(); });
    for (char** variable = environ; *variable != nullptr; ++variable) {
        launch.variables.emplace_back(*variable);
    }
    std::vector<char*> envp(launch.variables.size() + 1, nullptr);
    std::transform(launch.variables.begin(), launch.variables.end(), envp.begin(),
                   [](auto& variable) { return variable.data(); });

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int child_streams[] = {launch.in, launch.out, launch.err};
    for (int target = 0; target < 3; ++target) {
        const int fd = child_streams[target];
        if (fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, fd, target);
        } else {
            posix_spawn_file_actions_addclose(&actions, target);
        }
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        errno = error;
        fail_system("cannot start " + words[0]);
    }

    const auto deadline = std::chrono::steady_clock::now() + program_time_limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            (void)::kill(pid, SIGKILL);
            (void)::waitpid(pid, &status, 0);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return {.ended = true,
                .status =
                    "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")"};
    }
    return {.ended = true, .status = "exit status " + std::to_string(WEXITSTATUS(status))};
}

const auto expect_clean_run = &Checks<Posix>::expect_clean_run;
const auto output_through_pipe = &Checks<Posix>::output_through_pipe;
using ::PrintTo;

TEST(Output, ThroughAPipeIsExactlyTheReportLine)
{
    EXPECT_EQ(output_through_pipe({}), report_line);
}

TEST(Output, ToAFileIsExactlyTheReportLine)
{
    const TemporaryFile file;
    const Fd out = file.open(O_WRONLY | O_TRUNC);
    Launch launch;
    launch.out = out.get();
    expect_clean_run(launch);
    EXPECT_EQ(file.contents(), report_line);
}

// Variables that make every malloc of glibc's fail in the program: it asks the kernel
// for this much more than it needs each time, more than any address space or overcommit
// allows. qemu-user is a program of the host, whose own malloc must keep working: it
// hands the variables in QEMU_SET_ENV to the program alone.
std::vector<std::string> failing_malloc()
{
    const std::string pad = sizeof(void*) == 8 ? "1099511627776" : "4026531840";
    const std::string& first = program_command().front();
    if (program_command().size() > 1 &&
        first.substr(first.find_last_of('/') + 1).starts_with("qemu-")) {
        return {"QEMU_SET_ENV=MALLOC_TOP_PAD_=" + pad};
    }
    return {"MALLOC_TOP_PAD_=" + pad};
}

// A datagram socket shows each write as a datagram of its own: the line arrives whole, in
// one write, also when the C library can allocate no memory.
struct OneWriteCase {
    const char* name = nullptr;
    bool malloc_fails = false;
};

class OneWrite : public testing::TestWithParam<OneWriteCase> {};

TEST_P(OneWrite, TheLineIsOneDatagram)
{
#ifdef PRODUCT_REPORT_STATIC_GLIBC
    if (GetParam().malloc_fails) {
        GTEST_SKIP() << "a static glibc's own start-up crashes when malloc fails, before the "
                        "program runs: a known limit of the static PIE";
    }
#endif
    // A library preloaded into every program (libfaketime, as reprotest uses it) allocates
    // too, and complains on standard error when it cannot: the case is about the program.
    if (const char* preload = std::getenv("LD_PRELOAD");
        GetParam().malloc_fails && preload != nullptr && *preload != '\0') {
        GTEST_SKIP() << "LD_PRELOAD=" << preload
                     << " loads code into the program whose own allocations fail too";
    }
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, fds), 0);
    const Fd reader(fds[0]);
    Fd writer(fds[1]);
    Launch launch;
    launch.out = writer.get();
    if (GetParam().malloc_fails) {
        launch.variables = failing_malloc();
    }
    expect_clean_run(launch);
    writer.reset();
    std::vector<std::string> datagrams;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::recv(reader.get(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        datagrams.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(datagrams, std::vector<std::string>{report_line});
}

INSTANTIATE_TEST_SUITE_P(Situation, OneWrite,
                         testing::Values(OneWriteCase{"MemoryAsUsual", false},
                                         OneWriteCase{"MallocFails", true}),
                         case_name<OneWriteCase>);

struct ArgumentsCase {
    const char* name = nullptr;
    std::vector<std::string> arguments;
};

class Arguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(Arguments, AreIgnored)
{
    Launch launch;
    launch.arguments = GetParam().arguments;
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

INSTANTIATE_TEST_SUITE_P(
    Situation, Arguments,
    testing::Values(ArgumentsCase{"Options", {"--help", "-x", "7", "--", "-"}},
                    ArgumentsCase{"EmptyAndShellSpecial", {"", "two words", "*", "$HOME", "'\"\\"}},
                    ArgumentsCase{"NonAscii",
                                  {"\xc3\xa9t\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac", "\xff\xfe"}},
                    ArgumentsCase{"Many", std::vector<std::string>(10000, "argument")}),
    case_name<ArgumentsCase>);

// Standard input is never read, so the program ends at once even when a read would block.
TEST(StandardInput, AnOpenPipeThatIsNeverWrittenIsNotRead)
{
    const Pipe in = make_pipe(); // the write end stays open until the program has ended
    Launch launch;
    launch.in = in.read.get();
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

TEST(StandardInput, ClosedDoesNotMatter)
{
    Launch launch;
    launch.in = -1;
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

// Standard output that cannot take the line: the write fails, and the program still
// exits 0 without a word on standard error.
struct UnwritableCase {
    const char* name = nullptr;
    std::function<Fd()> open_stdout; // an empty Fd: standard output closed
    bool file_size_limit = false;
};

class UnwritableOutput : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableOutput, StillExitsZeroSilently)
{
    const Fd out = GetParam().open_stdout();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    if (GetParam().file_size_limit) {
        // The child inherits a limit that no file may grow past; the test's own
        // streams are pipes, which the limit does not touch.
        rlimit zero = saved;
        zero.rlim_cur = 0;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &zero), 0);
    }
    Launch launch;
    launch.out = out.get();
    expect_clean_run(launch);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
}

// The temporary file outlives the descriptor that the test hands over.
const TemporaryFile& scratch_file()
{
    static const TemporaryFile file;
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Situation, UnwritableOutput,
    testing::Values(UnwritableCase{"Closed", [] { return Fd(); }},
                    UnwritableCase{"DevFull", [] { return Fd(::open("/dev/full", O_WRONLY)); }},
                    UnwritableCase{"PipeWithoutReader", [] { return make_pipe().write; }},
                    UnwritableCase{"FileAtSizeLimit",
                                   [] { return scratch_file().open(O_WRONLY | O_TRUNC); }, true},
                    UnwritableCase{"ReadOnlyDescriptor",
                                   [] { return scratch_file().open(O_RDONLY); }}),
    case_name<UnwritableCase>);

} // namespace
