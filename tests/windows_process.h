// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

#pragma once

// Starting a program on Windows as another program, a service or a scheduler starts it:
// CreateProcessW with its standard handles in STARTUPINFO, the handles it may inherit,
// a console or pseudo console, and a command line held to Windows' own limit. Also the
// handles, pipes and files that the behaviour tests give it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "program_test.h"

[[noreturn]] void fail_system(const std::string& what);

// Whether a value is a handle at all: neither NULL nor INVALID_HANDLE_VALUE.
bool is_handle(HANDLE handle);

struct HandleTraits {
    using Value = HANDLE;
    static constexpr HANDLE none = nullptr;
    static HANDLE adopt(HANDLE handle);
    static void close(HANDLE handle);
};
using Handle = Owned<HandleTraits>;

// For handles that a child started with bInheritHandles may inherit.
SECURITY_ATTRIBUTES* inheritable();

struct Pipe {
    Handle read;
    Handle write;
};

// A pipe whose child end, read or write, is inheritable and whose other end is not.
Pipe make_pipe(bool child_reads);

// Reads a handle to its end.
std::string read_all(HANDLE handle);

// Opens a file, inheritable, shared for reading, writing and deleting.
Handle open_file(const std::wstring& path, DWORD access, DWORD disposition);

// A file in the temporary folder, removed at the end.
class TemporaryFile {
  public:
    TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile(TemporaryFile&&) = delete;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile();

    // Opened for reading, or made empty for writing.
    [[nodiscard]] Handle open(DWORD access) const;
    [[nodiscard]] std::string contents() const;

  private:
    std::wstring path_;
};

// UTF-16 as UTF-8, for messages.
std::string utf8(const std::wstring& text);

// Hands GoogleTest its options from the test program's own command line, read as Windows
// holds it (GetCommandLineW) and split as the C runtime splits it (CommandLineToArgvW),
// and returns the arguments that GoogleTest leaves. Paths reach the test as they were
// given, in UTF-16: the narrow argv holds them in the ANSI code page, which cannot
// hold every file name.
std::vector<std::wstring> googletest_arguments();

// The program that the behaviour tests start, by the path that the driver was given.
void set_program_path(std::wstring path);
const std::wstring& program_path();

// The longest command line that CreateProcessW takes: 32,767 characters with its
// terminating null.
constexpr std::size_t longest_command_line = 32'766;

// The command line for these arguments, the program's path first, each quoted so that
// the C runtime's parsing gives it back as it is.
std::wstring command_line_of(const std::vector<std::wstring>& arguments);
std::wstring quote(const std::wstring& argument);

// Wine maps some states of a handle its own way, and lacks some of Windows' consoles.
bool under_wine();

// The state of one standard stream as the program is given it in STARTUPINFO: an open
// handle, NULL, INVALID_HANDLE_VALUE, or the value of a handle that has been closed
// (which the next handle opened could take again, so it is made just before the start).
class StandardStream {
  public:
    enum class State { open, null, invalid, closed };

    // NULL, INVALID_HANDLE_VALUE or an open handle, by its value.
    StandardStream(HANDLE handle); // NOLINT(google-explicit-constructor): a handle is one
    static StandardStream closed();

    [[nodiscard]] State state() const
    {
        return state_;
    }
    // The value to give: for a closed handle, one made now.
    [[nodiscard]] HANDLE value() const;

  private:
    StandardStream(State state, HANDLE handle) : state_(state), handle_(handle) {}

    State state_;
    HANDLE handle_;
};

// A pseudo console (ConPTY), from Windows 10 1809 on; looked up at run time, so that a
// test runs, and says why it skips, on a system without it.
using PseudoConsole = void*;
struct PseudoConsoleApi {
    HRESULT(WINAPI* create)(COORD, HANDLE, HANDLE, DWORD, PseudoConsole*) = nullptr;
    void(WINAPI* close)(PseudoConsole) = nullptr;
};
PseudoConsoleApi pseudo_console_api();

struct Launch {
    // Given in STARTUPINFO when use_std_handles is set. Standard input is NUL unless
    // given.
    bool use_std_handles = true;
    std::optional<StandardStream> in;
    StandardStream out = nullptr;
    StandardStream err = nullptr;
    BOOL inherit_handles = TRUE;
    // Passes the standard handles through PROC_THREAD_ATTRIBUTE_HANDLE_LIST, so that the
    // program inherits those and no others.
    bool handle_list = false;
    PseudoConsole pseudo_console = nullptr;
    DWORD creation_flags = 0;
    // The exe to start, and its command line.
    std::wstring application = program_path();
    std::wstring command_line = command_line_of({});
};

// Starts the program and waits for it to end, for program_time_limit at most; a program
// still running then is terminated. A command line longer than Windows takes throws
// std::length_error, whatever the host would do with it.
Outcome run(const Launch& launch);
