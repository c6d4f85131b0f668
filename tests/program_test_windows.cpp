// The program's behaviour on Windows: it is started with CreateProcessW, its standard
// handles given in STARTUPINFO, in each state that a handle, a console and a command
// line can be in when another program, a service or a scheduler starts it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "program_test.h"

namespace {

[[noreturn]] void fail_system(const std::string& what)
{
    throw std::runtime_error(what + ": error " + std::to_string(GetLastError()));
}

bool is_handle(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

struct HandleTraits {
    using Value = HANDLE;
    static constexpr HANDLE none = nullptr;
    static HANDLE adopt(HANDLE handle)
    {
        if (!is_handle(handle)) {
            fail_system("cannot open a handle");
        }
        return handle;
    }
    static void close(HANDLE handle)
    {
        CloseHandle(handle);
    }
};
using Handle = Owned<HandleTraits>;

// Handles that a child started with bInheritHandles may inherit.
SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

struct Pipe {
    Handle read;
    Handle write;
};

// A pipe whose child end, read or write, is inheritable and whose other end is not.
Pipe make_pipe(bool child_reads)
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (CreatePipe(&read, &write, &inheritable, 0) == 0) {
        fail_system("CreatePipe");
    }
    Pipe pipe{Handle(read), Handle(write)};
    SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

std::string read_all(HANDLE handle)
{
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &n, nullptr) != 0 && n > 0) {
        text.append(buffer, n);
    }
    return text;
}

Handle open_file(const std::wstring& path, DWORD access, DWORD disposition)
{
    return Handle(CreateFileW(path.c_str(), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A file in the temporary folder, removed at the end.
class TemporaryFile {
  public:
    TemporaryFile()
    {
        wchar_t folder[MAX_PATH + 1];
        wchar_t path[MAX_PATH + 1];
        if (GetTempPathW(MAX_PATH + 1, folder) == 0 ||
            GetTempFileNameW(folder, L"prt", 0, path) == 0) {
            fail_system("cannot make a temporary file");
        }
        path_ = path;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile(TemporaryFile&&) = delete;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile()
    {
        DeleteFileW(path_.c_str());
    }

    [[nodiscard]] Handle open(DWORD access) const
    {
        return open_file(path_, access, access == GENERIC_READ ? OPEN_EXISTING : CREATE_ALWAYS);
    }
    [[nodiscard]] std::string contents() const
    {
        return read_all(open(GENERIC_READ).get());
    }

  private:
    std::wstring path_;
};

std::wstring widen(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

// Quotes an argument so that the C runtime's command-line parsing gives it back as it
// is: backslashes are literal except before a double quote.
std::wstring quote(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring program_path()
{
    return widen(program_command().back());
}

// The command line for these arguments, the program's path first.
std::wstring command_line_of(const std::vector<std::wstring>& arguments)
{
    std::wstring line = quote(program_path());
    for (const std::wstring& argument : arguments) {
        line += L' ';
        line += quote(argument);
    }
    return line;
}

struct Launch {
    // Given in STARTUPINFO when use_std_handles is set: handles, NULL or any other value.
    bool use_std_handles = true;
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    HANDLE err = nullptr;
    BOOL inherit_handles = TRUE;
    DWORD creation_flags = 0;
    std::wstring command_line = command_line_of({});
};

struct Outcome {
    bool ended = false;
    DWORD exit_code = 0;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& outcome)
{
    if (!outcome.ended) {
        return os << "still running";
    }
    return os << "exit status " << outcome.exit_code;
}

const Outcome clean_exit{true, 0};

// Starts the program and waits for it to end, for program_time_limit at most; a
// program still running then is terminated.
Outcome run(Launch launch)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (launch.use_std_handles) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = launch.in;
        startup.hStdOutput = launch.out;
        startup.hStdError = launch.err;
    }
    std::vector<wchar_t> command_line(launch.command_line.begin(), launch.command_line.end());
    command_line.push_back(L'\0');
    const std::wstring application = program_path();
    PROCESS_INFORMATION process{};
    if (CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr,
                       launch.inherit_handles, launch.creation_flags, nullptr, nullptr, &startup,
                       &process) == 0) {
        fail_system("cannot start " + program_command().back());
    }
    const Handle process_handle(process.hProcess);
    const Handle thread_handle(process.hThread);

    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(program_time_limit);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        return {};
    }
    Outcome outcome{true, 0};
    GetExitCodeProcess(process.hProcess, &outcome.exit_code);
    return outcome;
}

// Runs the program with standard error to a pipe, standard input from NUL unless
// launch gives one, and checks that it exits 0 and writes nothing to standard error.
void expect_clean_run(Launch launch)
{
    const Handle nul = open_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
    if (launch.in == nullptr) {
        launch.in = nul.get();
    }
    Pipe err = make_pipe(false);
    launch.err = err.write.get();
    const Outcome outcome = run(launch);
    err.write.reset();
    EXPECT_EQ(outcome, clean_exit);
    EXPECT_EQ(read_all(err.read.get()), "") << "on standard error";
}

// Runs the program with standard output to a pipe, and returns what it wrote there.
std::string output_through_pipe(Launch launch = {})
{
    Pipe out = make_pipe(false);
    launch.out = out.write.get();
    expect_clean_run(launch);
    out.write.reset();
    return read_all(out.read.get());
}

TEST(Output, ThroughAPipeIsExactlyTheReportLine)
{
    EXPECT_EQ(output_through_pipe(), report_line);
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

// Standard output that cannot take the line: the write fails, and the program still
// exits 0 without a word on standard error.
struct UnwritableCase {
    const char* name;
    // The handle value for standard output, and whatever must live as long as it.
    std::pair<HANDLE, Handle> (*open_stdout)(const TemporaryFile& file);
};

void PrintTo(const UnwritableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnwritableOutput : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableOutput, StillExitsZeroSilently)
{
    const TemporaryFile file;
    const auto [out, owner] = GetParam().open_stdout(file);
    Launch launch;
    launch.out = out;
    expect_clean_run(launch);
}

std::pair<HANDLE, Handle> owned(Handle handle)
{
    HANDLE value = handle.get();
    return {value, std::move(handle)};
}

INSTANTIATE_TEST_SUITE_P(
    Situation, UnwritableOutput,
    testing::Values(
        UnwritableCase{
            "Null",
            [](const TemporaryFile&) { return std::pair<HANDLE, Handle>(nullptr, Handle()); }},
        UnwritableCase{"InvalidHandleValue",
                       [](const TemporaryFile&) {
                           return std::pair<HANDLE, Handle>(INVALID_HANDLE_VALUE, Handle());
                       }},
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
                           return owned(Handle(CreateEventW(&inheritable, TRUE, FALSE, nullptr)));
                       }},
        UnwritableCase{"ClosedHandleValue",
                       [](const TemporaryFile&) {
                           // A value that was a handle: closed before the program starts.
                           HANDLE value =
                               Handle(CreateEventW(&inheritable, TRUE, FALSE, nullptr)).get();
                           return std::pair<HANDLE, Handle>(value, Handle());
                       }}),
    case_name<UnwritableCase>);

// No standard handles at all, as when a program with no console of its own starts it:
// without a console, in a console of its own, or in one without a window.
struct ConsoleCase {
    const char* name;
    DWORD creation_flags;
};

void PrintTo(const ConsoleCase& c, std::ostream* os)
{
    *os << c.name;
}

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

// Standard input is never read, so the program ends at once even when a read would block.
TEST(StandardInput, AnOpenPipeThatIsNeverWrittenIsNotRead)
{
    const Pipe in = make_pipe(true); // the write end stays open until the program has ended
    Launch launch;
    launch.in = in.read.get();
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

TEST(StandardInput, NulIsNotRead)
{
    EXPECT_EQ(output_through_pipe(), report_line) << "standard input from NUL";
}

// The command line is ignored, whatever it holds.
struct CommandLineCase {
    const char* name;
    std::wstring (*command_line)();
};

void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, IsIgnored)
{
    Launch launch;
    launch.command_line = GetParam().command_line();
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

// The longest command line that CreateProcessW takes: 32,767 characters with its
// terminating null.
constexpr std::size_t longest_command_line = 32'766;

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
        CommandLineCase{
            "ManyArguments",
            [] { return command_line_of(std::vector<std::wstring>(5000, L"argument")); }},
        CommandLineCase{"NearTheLengthLimit",
                        [] {
                            std::wstring line = quote(program_path()) + L' ';
                            line.append(longest_command_line - line.size(), L'x');
                            return line;
                        }}),
    case_name<CommandLineCase>);

} // namespace
