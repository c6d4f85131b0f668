// The program's behaviour on Windows: it is started with CreateProcessW, its standard
// handles given in STARTUPINFO, in each state that a handle, a console and a command
// line can be in when another program, a service or a scheduler starts it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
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

// Wine maps some states of a handle its own way, and lacks some of Windows' consoles.
bool under_wine()
{
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// A pseudo console (ConPTY), from Windows 10 1809 on; looked up at run time, so that the
// test runs, and says why it skips, on a system without it.
using PseudoConsole = void*;
using CreatePseudoConsoleFunction = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, PseudoConsole*);
using ClosePseudoConsoleFunction = void(WINAPI*)(PseudoConsole);
constexpr DWORD_PTR pseudo_console_attribute = 0x00020016; // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE

template <typename Function> Function kernel32_function(const char* name)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): GetProcAddress's way
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

// A handle value that is no handle of this process: a handle's value, closed. The
// next handle opened would take the value again, so it is made just before the start.
HANDLE closed_handle_value()
{
    const HANDLE value = Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)).get();
    DWORD flags = 0;
    if (GetHandleInformation(value, &flags) != 0) {
        throw std::runtime_error("the closed handle value is open again");
    }
    return value;
}

struct Launch {
    // Given in STARTUPINFO when use_std_handles is set: handles, NULL or any other value.
    // Standard input is NUL unless given; in_closed and out_closed give a closed value.
    bool use_std_handles = true;
    std::optional<HANDLE> in;
    HANDLE out = nullptr;
    HANDLE err = nullptr;
    bool in_closed = false;
    bool out_closed = false;
    BOOL inherit_handles = TRUE;
    // Passes the standard handles through PROC_THREAD_ATTRIBUTE_HANDLE_LIST, so that the
    // program inherits those and no others.
    bool handle_list = false;
    PseudoConsole pseudo_console = nullptr;
    DWORD creation_flags = 0;
    std::wstring command_line = command_line_of({});
};

// The attribute list of an extended STARTUPINFO: the handles to inherit and the pseudo
// console, where a launch gives them.
class Attributes {
  public:
    Attributes(std::vector<HANDLE> handles, PseudoConsole pseudo_console)
        : handles_(std::move(handles))
    {
        const DWORD count = (handles_.empty() ? 0U : 1U) + (pseudo_console != nullptr ? 1U : 0U);
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, count, 0, &size);
        storage_.resize(size / sizeof(std::max_align_t) + 1);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an opaque buffer
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (InitializeProcThreadAttributeList(list_, count, 0, &size) == 0) {
            fail_system("InitializeProcThreadAttributeList");
        }
        if (!handles_.empty() &&
            UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                      handles_.size() * sizeof(HANDLE), nullptr, nullptr) == 0) {
            fail_system("PROC_THREAD_ATTRIBUTE_HANDLE_LIST");
        }
        if (pseudo_console != nullptr &&
            UpdateProcThreadAttribute(list_, 0, pseudo_console_attribute, pseudo_console,
                                      sizeof pseudo_console, nullptr, nullptr) == 0) {
            fail_system("PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE");
        }
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    Attributes(Attributes&&) = delete;
    Attributes& operator=(Attributes&&) = delete;
    ~Attributes()
    {
        DeleteProcThreadAttributeList(list_);
    }

    [[nodiscard]] LPPROC_THREAD_ATTRIBUTE_LIST get() const
    {
        return list_;
    }

  private:
    std::vector<HANDLE> handles_;
    std::vector<std::max_align_t> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

struct Windows {
    using Launch = ::Launch;
    static Outcome run(Launch launch);
    static Pipe pipe()
    {
        return make_pipe(false);
    }
    static std::string read_all(HANDLE handle)
    {
        return ::read_all(handle);
    }
};

// Starts the program and waits for it to end, for program_time_limit at most; a
// program still running then is terminated. Standard input is NUL unless launch gives
// one.
Outcome Windows::run(Launch launch)
{
    Handle nul;
    if (!launch.in) {
        nul = open_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
        launch.in = nul.get();
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
    std::vector<HANDLE> inherited;
    if (launch.use_std_handles) {
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = launch.in.value_or(nullptr);
        startup.StartupInfo.hStdOutput = launch.out;
        startup.StartupInfo.hStdError = launch.err;
        if (launch.handle_list) {
            for (const HANDLE handle : {launch.in.value_or(nullptr), launch.out, launch.err}) {
                if (is_handle(handle) &&
                    std::find(inherited.begin(), inherited.end(), handle) == inherited.end()) {
                    inherited.push_back(handle);
                }
            }
        }
    }
    std::optional<Attributes> attributes;
    DWORD flags = launch.creation_flags;
    if (!inherited.empty() || launch.pseudo_console != nullptr) {
        attributes.emplace(inherited, launch.pseudo_console);
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = attributes->get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    std::vector<wchar_t> command_line(launch.command_line.begin(), launch.command_line.end());
    command_line.push_back(L'\0');
    const std::wstring application = program_path();
    // Last, so that no handle opened on the way takes the closed value again.
    if (launch.in_closed) {
        startup.StartupInfo.hStdInput = closed_handle_value();
    }
    if (launch.out_closed) {
        startup.StartupInfo.hStdOutput = closed_handle_value();
    }
    PROCESS_INFORMATION process{};
    if (CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr,
                       launch.inherit_handles, flags, nullptr, nullptr, &startup.StartupInfo,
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
    DWORD exit_code = 0;
    GetExitCodeProcess(process.hProcess, &exit_code);
    return {true, "exit status " + std::to_string(exit_code)};
}

const auto run = &Windows::run;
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

// A console for the test to make screen buffers in. The test's own standard handles
// stay as they are, which AllocConsole would otherwise point at the new console.
bool have_console()
{
    if (GetConsoleWindow() != nullptr) {
        return true;
    }
    const HANDLE saved[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                            GetStdHandle(STD_ERROR_HANDLE)};
    const bool allocated = AllocConsole() != 0;
    SetStdHandle(STD_INPUT_HANDLE, saved[0]);
    SetStdHandle(STD_OUTPUT_HANDLE, saved[1]);
    SetStdHandle(STD_ERROR_HANDLE, saved[2]);
    return allocated || GetLastError() == ERROR_ACCESS_DENIED; // attached to one already
}

TEST(Output, ToAConsoleScreenBufferShowsTheLine)
{
    if (!have_console()) {
        GTEST_SKIP() << "this host gives the test no console: error " << GetLastError();
    }
    const HANDLE raw =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, CONSOLE_TEXTMODE_BUFFER, nullptr);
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
    EXPECT_EQ(first_row.substr(0, 23), L"6 multiplied by 8 is 48") << "the screen's first row";
    EXPECT_EQ(first_row.find_first_not_of(L' ', 23), std::wstring::npos) << "the rest of the row";
}

// A pseudo console, as Windows Terminal and other terminals give a program: what the
// program writes comes out of the pseudo console's output pipe, among the terminal's
// own control sequences.
TEST(Output, ToAPseudoConsoleShowsTheLine)
{
    const auto create = kernel32_function<CreatePseudoConsoleFunction>("CreatePseudoConsole");
    const auto close = kernel32_function<ClosePseudoConsoleFunction>("ClosePseudoConsole");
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
    // passes it on within milliseconds; Wine 8 passes nothing on, so the wait is short.
    std::mutex mutex;
    std::condition_variable arrived;
    std::string shown;
    const std::string line = "6 multiplied by 8 is 48";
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
        found = arrived.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return shown.find(line) != std::string::npos; });
    }
    close(console); // ends the output pipe, and with it the reader
    reader.join();
    EXPECT_EQ(outcome, clean_exit);
    if (!found && shown.empty() && under_wine()) {
        GTEST_SKIP() << "Wine's pseudo console passed nothing on";
    }
    EXPECT_TRUE(found) << "the pseudo console showed: " << shown;
}

// A handle value for a standard stream, with the handles that must stay open while the
// program runs; or, with closed set, a closed value, made just before the start.
struct StreamHandle {
    HANDLE value = nullptr;
    std::vector<Handle> owners;
    bool closed = false;
};

StreamHandle value_only(HANDLE value)
{
    StreamHandle stream;
    stream.value = value;
    return stream;
}

StreamHandle owned(Handle handle)
{
    StreamHandle stream = value_only(handle.get());
    stream.owners.push_back(std::move(handle));
    return stream;
}

StreamHandle closed_value()
{
    StreamHandle stream;
    stream.closed = true;
    return stream;
}

// Standard output that cannot take the line: the write fails, and the program still
// exits 0 without a word on standard error.
struct UnwritableCase {
    const char* name;
    StreamHandle (*open_stdout)(const TemporaryFile& file);
};

class UnwritableOutput : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableOutput, StillExitsZeroSilently)
{
    const TemporaryFile file;
    const StreamHandle out = GetParam().open_stdout(file);
    Launch launch;
    launch.out = out.value;
    launch.out_closed = out.closed;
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
                           return owned(Handle(CreateEventW(&inheritable, TRUE, FALSE, nullptr)));
                       }},
        UnwritableCase{"ClosedHandleValue", [](const TemporaryFile&) { return closed_value(); }}),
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
    StreamHandle (*open_stdin)();
};

class StandardInput : public testing::TestWithParam<InputCase> {};

TEST_P(StandardInput, IsNotRead)
{
    const StreamHandle in = GetParam().open_stdin();
    Launch launch;
    launch.in = in.value;
    launch.in_closed = in.closed;
    EXPECT_EQ(output_through_pipe(launch), report_line);
}

INSTANTIATE_TEST_SUITE_P(
    Situation, StandardInput,
    testing::Values(
        InputCase{"PipeThatIsNeverWritten",
                  [] {
                      // The write end stays open until the program has ended.
                      Pipe pipe = make_pipe(true);
                      StreamHandle in = owned(std::move(pipe.read));
                      in.owners.push_back(std::move(pipe.write));
                      return in;
                  }},
        InputCase{"Nul", [] { return owned(open_file(L"NUL", GENERIC_READ, OPEN_EXISTING)); }},
        InputCase{"Null", [] { return value_only(nullptr); }},
        InputCase{"InvalidHandleValue", [] { return value_only(INVALID_HANDLE_VALUE); }},
        InputCase{"ClosedHandleValue", closed_value}),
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
