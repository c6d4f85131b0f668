// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

// The program's behaviour on Windows: it is started with CreateProcessW, its standard
// handles given in STARTUPINFO, in each state that a handle, a console and a command
// line can be in when another program, a service or a scheduler starts it.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "program_test.h"
#include "windows_process.h"

namespace {

struct Windows {
    using Launch = ::Launch;
    static Outcome run(const Launch& launch)
    {
        return ::run(launch);
    }
    static Pipe pipe()
    {
        return make_pipe(false);
    }
    static std::string read_all(HANDLE handle)
    {
        return ::read_all(handle);
    }
};

const auto expect_clean_run = &Checks<Windows>::expect_clean_run;
const auto output_through_pipe = &Checks<Windows>::output_through_pipe;
using ::PrintTo;

TEST(Output, ThroughAPipeIsExactlyTheReportLine)
{
    EXPECT_EQ(output_through_pipe({}), report_line);
}

TEST(Output, ThroughAPipeInheritedByHandleListIsExactlyTheReportLine)
{
    Launch launch;
    launch.handle_list = true;
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

TEST(Output, ToAFileIsExactlyTheReportLine)
{
    const TemporaryFile file;
    {
        const Handle out = file.open(GENERIC_WRITE);
        Launch launch;
        launch.out = out.get();
        expect_clean_run(launch);
    }
    EXPECT_EQ(file.contents(), report_line);
}

// A message-mode pipe shows each write as a message of its own: the line arrives whole,
// in one write.
TEST(Output, ThroughAMessageModePipeIsOneMessage)
{
    const std::wstring name =
        L"\\\\.\\pipe\\product-report-test-" + std::to_wstring(GetCurrentProcessId());
    const Handle server(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
                                         PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1,
                                         0, 4096, 0, nullptr));
    {
        const Handle client = open_file(name, GENERIC_WRITE, OPEN_EXISTING);
        Launch launch;
        launch.out = client.get();
        expect_clean_run(launch);
    }
    std::vector<std::string> messages;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(server.get(), buffer, sizeof buffer, &n, nullptr) != 0 && n > 0) {
        messages.emplace_back(buffer, n);
    }
    EXPECT_EQ(messages, std::vector<std::string>{report_line});
}

// The program copied into a folder of the temporary folder whose name holds an accented
// letter, CJK and a character beyond the BMP, which no ANSI code page holds all of; both
// removed at the end.
class ProgramCopy {
  public:
    ProgramCopy()
    {
        wchar_t temporary[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, temporary) == 0) {
            fail_system("GetTempPathW");
        }
        folder_ = std::wstring(temporary) + L"product-report-\u00e9\u65e5\U0001F600-" +
                  std::to_wstring(GetCurrentProcessId());
        path_ = folder_ + L"\\product-report.exe";
        if (CreateDirectoryW(folder_.c_str(), nullptr) == 0 ||
            CopyFileW(program_path().c_str(), path_.c_str(), TRUE) == 0) {
            fail_system("cannot copy the program to " + utf8(path_));
        }
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;
    ProgramCopy(ProgramCopy&&) = delete;
    ProgramCopy& operator=(ProgramCopy&&) = delete;
    ~ProgramCopy()
    {
        DeleteFileW(path_.c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    [[nodiscard]] const std::wstring& path() const
    {
        return path_;
    }

  private:
    std::wstring folder_;
    std::wstring path_;
};

TEST(ProgramPath, NotAsciiStartsTheProgram)
{
    const ProgramCopy copy;
    Launch launch;
    launch.application = copy.path();
    launch.command_line = quote(copy.path());
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

// The driver given such a full path, as the workflow gives it one: it reads the path from
// its own command line and starts the program by it.
TEST(ProgramPath, NotAsciiReachesTheDriverWhole)
{
    const ProgramCopy copy;
    std::wstring driver(32'768, L'\0');
    driver.resize(GetModuleFileNameW(nullptr, driver.data(), static_cast<DWORD>(driver.size())));
    Pipe output = make_pipe(false);
    Launch launch;
    launch.application = driver;
    launch.command_line = quote(driver) +
                          L" --gtest_filter=Output.ThroughAPipeIsExactlyTheReportLine " +
                          quote(copy.path());
    launch.out = output.write.get();
    launch.err = output.write.get();
    const Outcome outcome = run(launch);
    output.write.reset();
    EXPECT_EQ(outcome, clean_exit) << "the driver started with " << utf8(copy.path()) << ":\n"
                                   << read_all(output.read.get());
}

// A console for the test to make screen buffers in. The test's own standard handles
// stay as they are, which AllocConsole would otherwise point at the new console.
// Returns 0 when the test has one, else AllocConsole's error.
DWORD console_error()
{
    if (GetConsoleWindow() != nullptr) {
        return 0;
    }
    const HANDLE saved[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                            GetStdHandle(STD_ERROR_HANDLE)};
    const DWORD error = AllocConsole() != 0 ? 0 : GetLastError();
    SetStdHandle(STD_INPUT_HANDLE, saved[0]);
    SetStdHandle(STD_OUTPUT_HANDLE, saved[1]);
    SetStdHandle(STD_ERROR_HANDLE, saved[2]);
    return error == ERROR_ACCESS_DENIED ? 0 : error; // attached to one already
}

// The line as a console shows it: without its end, which moves the cursor and shows
// nothing.
const std::string console_line = report_line.substr(0, report_line.find_first_of("\r\n"));

TEST(Output, ToAConsoleScreenBufferShowsTheLine)
{
    if (const DWORD error = console_error()) {
        GTEST_SKIP() << "this host gives the test no console: error " << error;
    }
    const HANDLE raw =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  inheritable(), CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (!is_handle(raw)) {
        GTEST_SKIP() << "this host makes no console screen buffer: error " << GetLastError();
    }
    const Handle buffer(raw);
    Launch launch;
    launch.out = buffer.get();
    expect_clean_run(launch);

    wchar_t text[64] = {};
    DWORD n = 0;
    ASSERT_NE(ReadConsoleOutputCharacterW(buffer.get(), text, 64, COORD{0, 0}, &n), 0);
    const std::wstring first_row(text, n);
    const std::wstring shown(console_line.begin(), console_line.end());
    EXPECT_EQ(first_row.substr(0, shown.size()), shown) << "the screen's first row";
    EXPECT_EQ(first_row.find_first_not_of(L' ', shown.size()), std::wstring::npos)
        << "the rest of the row";
}

// A pseudo console, as Windows Terminal and other terminals give a program: what the
// program writes comes out of the pseudo console's output pipe, among the terminal's
// own control sequences.
TEST(Output, ToAPseudoConsoleShowsTheLine)
{
    const auto [create, close] = pseudo_console_api();
    if (create == nullptr || close == nullptr) {
        GTEST_SKIP() << "this host has no pseudo consoles (Windows has them from 10 1809 on)";
    }
    Pipe input = make_pipe(true);
    Pipe output = make_pipe(false);
    PseudoConsole console = nullptr;
    const HRESULT created =
        create(COORD{80, 25}, input.read.get(), output.write.get(), 0, &console);
    if (FAILED(created)) {
        if (under_wine()) {
            GTEST_SKIP() << "Wine makes no pseudo console here: HRESULT " << created;
        }
        FAIL() << "CreatePseudoConsole: HRESULT " << created;
    }
    // The pseudo console has its own copies of its ends of the pipes.
    input.read.reset();
    output.write.reset();
    // What the pseudo console passes on may come after the program has ended: the test
    // reads it as it comes, and waits for the line before it closes the console. Windows
    // passes it on within milliseconds, and the wait only bounds a hang; Wine 8 passes
    // nothing on, and a second shows that.
    std::mutex mutex;
    std::condition_variable arrived;
    std::string shown;
    std::thread reader([&] {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(output.read.get(), buffer, sizeof buffer, &n, nullptr) != 0 && n > 0) {
            const std::lock_guard lock(mutex);
            shown.append(buffer, n);
            arrived.notify_all();
        }
    });

    // STARTF_USESTDHANDLES with no handles: the program connects to the pseudo console,
    // not to the test's own standard handles.
    Launch launch;
    launch.inherit_handles = FALSE;
    launch.in = nullptr;
    launch.pseudo_console = console;
    const Outcome outcome = run(launch);
    bool found = false;
    {
        std::unique_lock lock(mutex);
        const auto wait = under_wine() ? std::chrono::seconds(1) : std::chrono::seconds(10);
        found = arrived.wait_for(lock, wait,
                                 [&] { return shown.find(console_line) != std::string::npos; });
    }
    close(console); // ends the output pipe, and with it the reader
    reader.join();
    EXPECT_EQ(outcome, clean_exit);
    if (!found && shown.empty() && under_wine()) {
        GTEST_SKIP() << "Wine's pseudo console passed nothing on";
    }
    EXPECT_TRUE(found) << "the pseudo console showed: " << shown;
}

// A standard stream's state for a case, with the handles that must stay open while the
// program runs.
struct Stream {
    StandardStream state = nullptr;
    std::vector<Handle> owners;
};

Stream value_only(StandardStream state)
{
    return {state, {}};
}

Stream owned(Handle handle)
{
    Stream stream = value_only(handle.get());
    stream.owners.push_back(std::move(handle));
    return stream;
}

// Standard output that cannot take the line: the write fails, and the program still
// exits 0 without a word on standard error.
struct UnwritableCase {
    const char* name;
    Stream (*open_stdout)(const TemporaryFile& file);
};

class UnwritableOutput : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableOutput, StillExitsZeroSilently)
{
    const TemporaryFile file;
    const Stream out = GetParam().open_stdout(file);
    Launch launch;
    launch.out = out.state;
    expect_clean_run(launch);
}

// Under Wine the program sees a null handle for INVALID_HANDLE_VALUE and for a closed
// value, so there those two cases repeat Null; on Windows each is a state of its own.
INSTANTIATE_TEST_SUITE_P(
    Situation, UnwritableOutput,
    testing::Values(
        UnwritableCase{"Null", [](const TemporaryFile&) { return value_only(nullptr); }},
        UnwritableCase{"InvalidHandleValue",
                       [](const TemporaryFile&) { return value_only(INVALID_HANDLE_VALUE); }},
        UnwritableCase{"PipeWithoutReader",
                       [](const TemporaryFile&) { return owned(make_pipe(false).write); }},
        UnwritableCase{"Nul",
                       [](const TemporaryFile&) {
                           return owned(open_file(L"NUL", GENERIC_WRITE, OPEN_EXISTING));
                       }},
        UnwritableCase{"FileOpenedReadOnly",
                       [](const TemporaryFile& file) { return owned(file.open(GENERIC_READ)); }},
        UnwritableCase{"NotAFile",
                       [](const TemporaryFile&) {
                           return owned(Handle(CreateEventW(inheritable(), TRUE, FALSE, nullptr)));
                       }},
        UnwritableCase{"ClosedHandleValue",
                       [](const TemporaryFile&) { return value_only(StandardStream::closed()); }}),
    case_name<UnwritableCase>);

// No standard handles at all, as when a program with no console of its own starts it:
// without a console, in a console of its own, or in one without a window.
struct ConsoleCase {
    const char* name;
    DWORD creation_flags;
};

class NoInheritedHandles : public testing::TestWithParam<ConsoleCase> {};

TEST_P(NoInheritedHandles, StillExitsZero)
{
    Launch launch;
    launch.use_std_handles = false;
    launch.inherit_handles = FALSE;
    launch.creation_flags = GetParam().creation_flags;
    EXPECT_EQ(run(launch), clean_exit);
}

INSTANTIATE_TEST_SUITE_P(Situation, NoInheritedHandles,
                         testing::Values(ConsoleCase{"DetachedProcess", DETACHED_PROCESS},
                                         ConsoleCase{"NewConsole", CREATE_NEW_CONSOLE},
                                         ConsoleCase{"NoWindow", CREATE_NO_WINDOW}),
                         case_name<ConsoleCase>);

// Standard input is never read, so the program ends at once even when a read would
// block, and needs none at all. Under Wine, INVALID_HANDLE_VALUE and a closed value
// reach the program as a null handle, as for standard output.
struct InputCase {
    const char* name;
    Stream (*open_stdin)();
};

class StandardInput : public testing::TestWithParam<InputCase> {};

TEST_P(StandardInput, IsNotRead)
{
    const Stream in = GetParam().open_stdin();
    Launch launch;
    launch.in = in.state;
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

INSTANTIATE_TEST_SUITE_P(
    Situation, StandardInput,
    testing::Values(
        InputCase{"PipeThatIsNeverWritten",
                  [] {
                      // The write end stays open until the program has ended.
                      Pipe pipe = make_pipe(true);
                      Stream in = owned(std::move(pipe.read));
                      in.owners.push_back(std::move(pipe.write));
                      return in;
                  }},
        InputCase{"Nul", [] { return owned(open_file(L"NUL", GENERIC_READ, OPEN_EXISTING)); }},
        InputCase{"Null", [] { return value_only(nullptr); }},
        InputCase{"InvalidHandleValue", [] { return value_only(INVALID_HANDLE_VALUE); }},
        InputCase{"ClosedHandleValue", [] { return value_only(StandardStream::closed()); }}),
    case_name<InputCase>);

// The command line is ignored, whatever it holds.
struct CommandLineCase {
    const char* name;
    std::wstring (*command_line)();
};

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, IsIgnored)
{
    Launch launch;
    launch.command_line = GetParam().command_line();
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

// The program's own path fills the first characters of each.
INSTANTIATE_TEST_SUITE_P(
    Situation, CommandLine,
    testing::Values(
        CommandLineCase{"Empty", [] { return std::wstring(); }},
        CommandLineCase{"Options",
                        [] {
                            return command_line_of({L"--help", L"/?", L"-x", L"7"});
                        }},
        CommandLineCase{
            "QuotesAndSpecialCharacters",
            [] {
                return command_line_of({L"", L"two words", L"*", L"%PATH%", L"a\\\"b\\", L"^&|<>"});
            }},
        CommandLineCase{
            "NonAscii",
            [] {
                return command_line_of({L"\u00e9t\u00e9", L"\u65e5\u672c", L"\U0001F600"});
            }},
        // As many one-character arguments as the longest command line holds.
        CommandLineCase{"ManyArguments",
                        [] {
                            const std::size_t room =
                                longest_command_line - command_line_of({}).size();
                            return command_line_of(std::vector<std::wstring>(room / 2, L"x"));
                        }},
        CommandLineCase{"NearTheLengthLimit",
                        [] {
                            std::wstring line = command_line_of({}) + L' ';
                            line.append(longest_command_line - line.size(), L'x');
                            return line;
                        }}),
    case_name<CommandLineCase>);

// One character more than Windows takes fails the case here too, also where the host
// (Wine) would start the program with the line cut short.
TEST(CommandLineLimit, IsHeldByTheDriver)
{
    Launch launch;
    launch.command_line = command_line_of({}) + L' ';
    launch.command_line.append(longest_command_line + 1 - launch.command_line.size(), L'x');
    EXPECT_THROW(run(launch), std::length_error);
}

} // namespace

// usage: program_test [GOOGLETEST OPTION...] PROGRAM
// An exception that escapes ends the test run, as a failed test run should end.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main()
{
    const std::vector<std::wstring> arguments = googletest_arguments();
    if (arguments.size() != 1 && !testing::GTEST_FLAG(list_tests)) {
        (void)std::fputs("usage: program_test [GOOGLETEST OPTION...] PROGRAM\n", stderr);
        return 2;
    }
    if (!arguments.empty()) {
        set_program_path(arguments.back());
    }
    return RUN_ALL_TESTS();
}
