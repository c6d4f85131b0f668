// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

#include "windows_process.h"

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Small Win32 helpers with which tests start a program under chosen standard handles and learn how
// it ended. A Launch goes into run(), which turns its streams into handle values and, where
// needed, an attribute list, calls CreateProcessW, waits, and gives back an Outcome. The program
// path is process-wide state: set_program_path() has to come before command_line_of(), which puts
// that path first. Pipes, temporary files and read_all() carry a child's input and output. Most
// failed system calls become exceptions that carry GetLastError(), so nothing may disturb that
// value between the failure and the throw.
void fail_system(const std::string& what)
{
    throw std::runtime_error(what + ": error " + std::to_string(GetLastError()));
}

// Win32 has two failure values: CreateFileW returns INVALID_HANDLE_VALUE, CreateEventW returns
// null. Both are refused here.
bool is_handle(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

HANDLE HandleTraits::adopt(HANDLE handle)
{
    if (!is_handle(handle)) {
        fail_system("cannot open a handle");
    }
    return handle;
}

void HandleTraits::close(HANDLE handle)
{
    CloseHandle(handle);
}

SECURITY_ATTRIBUTES* inheritable()
{
    // Static because callers get a pointer to it. The null descriptor means default security, and
    // TRUE lets a child inherit the handle.
    static SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return &attributes;
}

Pipe make_pipe(bool child_reads)
{
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (CreatePipe(&read, &write, inheritable(), 0) == 0) {
        fail_system("CreatePipe");
    }
    Pipe pipe{Handle(read), Handle(write)};
    // Both ends start out inheritable, so the parent's end is taken back here. A child that
    // inherited the write end of its own input pipe would never see end of file.
    SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
    return pipe;
}

// Reads until end of file or until ReadFile fails, because a pipe whose writers have all closed
// reports an error rather than zero bytes. On a pipe this blocks while any write end is open, the
// caller's own included.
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
    // Sharing read, write and delete lets the file be opened again, or deleted, while this handle
    // is still open.
    return Handle(CreateFileW(path.c_str(), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, inheritable(),
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TemporaryFile::TemporaryFile()
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    // With 0 as the unique number, GetTempFileNameW picks a free name and creates the empty file,
    // which reserves the name.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"prt", 0, path) == 0) {
        fail_system("cannot make a temporary file");
    }
    path_ = path;
}

TemporaryFile::~TemporaryFile()
{
    DeleteFileW(path_.c_str());
}

Handle TemporaryFile::open(DWORD access) const
{
    // Only plain GENERIC_READ keeps the contents; any other access, read and write together
    // included, empties the file first.
    return open_file(path_, access, access == GENERIC_READ ? OPEN_EXISTING : CREATE_ALWAYS);
}

std::string TemporaryFile::contents() const
{
    return read_all(open(GENERIC_READ).get());
}

std::string utf8(const std::wstring& text)
{
    const int length = static_cast<int>(text.size());
    // Four bytes per UTF-16 unit is more than UTF-8 can need, so one call is enough: "é" gets 4
    // bytes and is cut to 2. Empty text converts to 0 bytes and stays empty.
    std::string narrow(4 * text.size(), '\0');
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(bytes));
    return narrow;
}

std::vector<std::wstring> googletest_arguments()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr) {
        fail_system("CommandLineToArgvW");
    }
    // GoogleTest removes the options it knows from argv and lowers argc, so this has to run before
    // the rest is copied. The copy leaves out argv[0].
    testing::InitGoogleTest(&argc, argv);
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    LocalFree(static_cast<void*>(argv));
    return arguments;
}

namespace {
std::wstring& program()
{
    static std::wstring path;
    return path;
}
} // namespace

void set_program_path(std::wstring path)
{
    program() = std::move(path);
}

const std::wstring& program_path()
{
    return program();
}

// Backslashes are literal except before a double quote.
std::wstring quote(const std::wstring& argument)
{
    // An empty argument needs its quotes, or it would vanish from the command line.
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
        // A run of backslashes is held back until the next character shows its meaning. Before a
        // quote, n become 2n + 1, the last one escaping the quote: one backslash and a quote turn
        // into three and a quote. Before anything else the n stay as they are.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // Doubled, so that trailing backslashes do not escape the closing quote.
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring command_line_of(const std::vector<std::wstring>& arguments)
{
    std::wstring line = quote(program_path());
    for (const std::wstring& argument : arguments) {
        line += L' ';
        line += quote(argument);
    }
    return line;
}

bool under_wine()
{
    // Wine's ntdll exports this function and Windows' does not. The answer is looked up once and
    // kept.
    static const bool wine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

StandardStream::StandardStream(HANDLE handle)
    : state_(handle == nullptr                ? State::null
             : handle == INVALID_HANDLE_VALUE ? State::invalid
                                              : State::open),
      handle_(handle)
{
}

StandardStream StandardStream::closed()
{
    return {State::closed, nullptr};
}

HANDLE StandardStream::value() const
{
    if (state_ != State::closed) {
        return handle_;
    }
    // The temporary Handle closes the event at the end of this statement, leaving a value that was
    // valid a moment ago. A later handle may take the same value, so use it at once; each call may
    // give a different one.
    const HANDLE value = Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr)).get();
    DWORD flags = 0;
    if (GetHandleInformation(value, &flags) != 0) {
        throw std::runtime_error("the closed handle value is open again");
    }
    return value;
}

namespace {
// Looked up at run time, so the test still starts on a Windows whose kernel32.dll lacks the
// function; the result is then null.
template <typename Function> Function kernel32_function(const char* name)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): GetProcAddress's way
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

constexpr DWORD_PTR pseudo_console_attribute = 0x00020016; // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE

// The attribute list of an extended STARTUPINFO: the handles to inherit and the pseudo
// console, where a launch gives them.
class Attributes {
  public:
    Attributes(std::vector<HANDLE> handles, PseudoConsole pseudo_console)
        : handles_(std::move(handles))
    {
        const DWORD count = (handles_.empty() ? 0U : 1U) + (pseudo_console != nullptr ? 1U : 0U);
        SIZE_T size = 0;
        // This call is expected to fail: with no buffer it only reports the size needed.
        InitializeProcThreadAttributeList(nullptr, count, 0, &size);
        // Rounds up to whole aligned units: with 16-byte units, 50 bytes give 50 / 16 + 1 = 4
        // units, or 64 bytes.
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
        // The pseudo console handle is itself the value passed, not a pointer to it, unlike the
        // handle array above.
        if (pseudo_console != nullptr &&
            UpdateProcThreadAttribute(list_, 0, pseudo_console_attribute, pseudo_console,
                                      sizeof pseudo_console, nullptr, nullptr) == 0) {
            fail_system("PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE");
        }
    }
    // A copied or moved object would share list_, and the list would be deleted twice.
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
    // The list keeps a pointer to this array rather than a copy, so the array must live,
    // unchanged, as long as the list.
    std::vector<HANDLE> handles_;
    std::vector<std::max_align_t> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};
} // namespace

PseudoConsoleApi pseudo_console_api()
{
    return {kernel32_function<decltype(PseudoConsoleApi::create)>("CreatePseudoConsole"),
            kernel32_function<decltype(PseudoConsoleApi::close)>("ClosePseudoConsole")};
}

Outcome run(const Launch& launch)
{
    // Windows fails a longer one with ERROR_FILENAME_EXCED_RANGE; Wine cuts it short and
    // starts the program, so the limit is held here.
    if (launch.command_line.size() > longest_command_line) {
        throw std::length_error("a command line of " + std::to_string(launch.command_line.size()) +
                                " characters, longer than the " +
                                std::to_string(longest_command_line) + " that Windows takes");
    }
    // Declared at function level so that NUL stays open until the child has been started with it.
    Handle nul;
    if (!launch.in) {
        nul = open_file(L"NUL", GENERIC_READ, OPEN_EXISTING);
    }
    const StandardStream in = launch.in.value_or(StandardStream(nul.get()));
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup.StartupInfo;
    std::vector<HANDLE> inherited;
    if (launch.use_std_handles) {
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        if (launch.handle_list) {
            for (const StandardStream& stream : {in, launch.out, launch.err}) {
                // The list takes only open handles, each once, since CreateProcessW refuses
                // duplicates. With output and error on one handle, that handle is listed once.
                if (stream.state() == StandardStream::State::open &&
                    std::find(inherited.begin(), inherited.end(), stream.value()) ==
                        inherited.end()) {
                    inherited.push_back(stream.value());
                }
            }
        }
    }
    // Outside the block below, because CreateProcessW still reads the list through startup.
    std::optional<Attributes> attributes;
    DWORD flags = launch.creation_flags;
    if (!inherited.empty() || launch.pseudo_console != nullptr) {
        attributes.emplace(inherited, launch.pseudo_console);
        // The larger size, the list pointer and the EXTENDED_STARTUPINFO_PRESENT flag belong
        // together; Windows reads the list only with the flag set.
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = attributes->get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    // CreateProcessW may write into its command line, so it gets a modifiable, null-terminated
    // copy.
    std::vector<wchar_t> command_line(launch.command_line.begin(), launch.command_line.end());
    command_line.push_back(L'\0');
    // Last, so that no handle opened on the way takes a closed value again.
    if (launch.use_std_handles) {
        startup.StartupInfo.hStdInput = in.value();
        startup.StartupInfo.hStdOutput = launch.out.value();
        startup.StartupInfo.hStdError = launch.err.value();
    }
    PROCESS_INFORMATION process{};
    if (CreateProcessW(launch.application.c_str(), command_line.data(), nullptr, nullptr,
                       launch.inherit_handles, flags, nullptr, nullptr, &startup.StartupInfo,
                       &process) == 0) {
        fail_system("cannot start " + utf8(launch.application));
    }
    const Handle process_handle(process.hProcess);
    const Handle thread_handle(process.hThread);

    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(program_time_limit);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only starts the ending; this wait makes sure the child is gone before
        // the default Outcome is returned.
        WaitForSingleObject(process.hProcess, INFINITE);
        return {};
    }
    DWORD exit_code = 0;
    // Read only after the wait has succeeded, as a running process reports STILL_ACTIVE. The code
    // is unsigned, so a program that returns -1 gives "exit status 4294967295".
    GetExitCodeProcess(process.hProcess, &exit_code);
    return {true, "exit status " + std::to_string(exit_code)};
}
