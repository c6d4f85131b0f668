// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

// A Windows program, run under Wine, that stands for a Linux program: a Windows CMake,
// Ninja or CTest starts it as it would start g++.exe, and it runs Debian's compiler,
// binutils, git or bsdtar and hands back what that did, as the Windows tool would. For
// .ci/windows-host, which builds and tests the project as a Windows host does.
//
// No stock tool does this. Measured with Wine 8.0 on Debian 12, 2027-01-02:
//  - CreateProcessW starts a Linux program, but the process handle it gives back is NULL
//    (the process id too): WaitForSingleObject and GetExitCodeProcess then fail with
//    error 6, invalid handle, so the caller learns neither that it ended nor how;
//  - a Windows CMake that starts a Linux program (execute_process) stops itself at once:
//    "AssignProcessToJobObject: (6) Invalid handle.";
//  - cmd's "start /wait /unix" returns before the program ends, with errorlevel 0 for an
//    exit status of 3, and a .bat that names /bin/sh fails with error 9009.
// So /bin/sh runs the program, its standard output and error going to files, and writes
// its exit status to a file last; this program waits for that file, writes the two
// outputs to its own and exits with the status. Wine itself hands the Linux program the
// working folder and the environment (all of it but PATH, which stays the Linux one).
//
// Each copy is named after the tool it stands for (g++.exe, windres.exe); tools.txt
// beside it has a line for each: "<name> <Linux program> [rc] [msys2]". Windows paths in
// the arguments become Linux paths: every backslash becomes a slash (the build's
// arguments hold no other), and a drive (Z:/) becomes the folder that Wine maps it to, at
// the start of an argument, after = , @ ; or a quote, or after an option's letter (-IZ:/).
// With rc, a resource script (an argument ending in .rc) is read through a copy whose
// drive paths are translated so, as windres opens the files that it names (a manifest);
// the copy is in a folder of its own, so a script with an #include "..." of a file beside
// it would not build, and this project's have none. The build uses no response files,
// which are not translated. With msys2, the tool prints paths as MSYS2's programs do: each
// line of its standard output that is an absolute Linux path comes back as
// /<drive>/<path>, Z:\src as /z/src.
//
// usage: <name>.exe [ARGUMENT...]
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

typedef char*(CDECL* UnixName)(const WCHAR*);
typedef WCHAR*(CDECL* DosName)(const char*);
static UnixName unix_name;
static DosName dos_name;

static void fail(const char* what)
{
    fprintf(stderr, "linux-tool: %s (error %lu)\n", what, GetLastError());
    exit(125);
}

static void* checked(void* block)
{
    if (block == NULL) {
        fail("out of memory");
    }
    return block;
}

// A growing byte string, always ending in a NUL.
typedef struct {
    char* data;
    size_t size;
    size_t capacity;
} Text;

static void append(Text* text, const char* data, size_t size)
{
    if (text->size + size + 1 > text->capacity) {
        text->capacity = (text->size + size + 1) * 2;
        text->data = checked(realloc(text->data, text->capacity));
    }
    memcpy(text->data + text->size, data, size);
    text->size += size;
    text->data[text->size] = '\0';
}

static void append_string(Text* text, const char* string)
{
    append(text, string, strlen(string));
}

static char* utf8(const WCHAR* text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* result = checked(malloc((size_t)size));
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result, size, NULL, NULL);
    return result;
}

static WCHAR* wide(const char* text)
{
    int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    WCHAR* result = checked(malloc((size_t)size * sizeof(WCHAR)));
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result, size);
    return result;
}

// The Linux folder that Wine maps a drive's root to, ending in a slash.
static const char* drive_root(char letter)
{
    static char* roots[26];
    int index = (letter | 0x20) - 'a';
    if (roots[index] == NULL) {
        WCHAR root[] = {(WCHAR)letter, L':', L'\\', L'\0'};
        char* folder = unix_name(root);
        if (folder == NULL) {
            fail("Wine maps a drive of the arguments to no folder");
        }
        Text text = {0};
        append_string(&text, folder);
        if (text.data[text.size - 1] != '/') {
            append_string(&text, "/");
        }
        roots[index] = text.data;
    }
    return roots[index];
}

// Text with its drive paths as Linux paths, and with backslashes too where asked.
static char* translate(const char* text, int backslashes)
{
    Text result = {0};
    append_string(&result, "");
    size_t length = strlen(text);
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        int letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        int drive = letter && i + 2 < length && text[i + 1] == ':' &&
                    (text[i + 2] == '/' || (backslashes && text[i + 2] == '\\'));
        int starts = i == 0 || strchr("=,@;\"'", text[i - 1]) != NULL || (i == 2 && text[0] == '-');
        if (drive && starts) {
            append_string(&result, drive_root(c));
            i += 2;
        } else if (c == '\\' && backslashes) {
            append_string(&result, "/");
        } else {
            append(&result, &c, 1);
        }
    }
    return result.data;
}

// A file's bytes, or NULL where it cannot be read.
static char* read_file(const WCHAR* path, size_t* size)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return NULL;
    }
    Text text = {0};
    append_string(&text, "");
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, NULL) && read > 0) {
        append(&text, buffer, read);
    }
    CloseHandle(file);
    *size = text.size;
    return text.data;
}

static void write_file(const WCHAR* path, const char* data, size_t size)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, data, (DWORD)size, &written, NULL) ||
        written != size) {
        fail("cannot write a file of the run");
    }
    CloseHandle(file);
}

static void write_handle(DWORD which, const char* data, size_t size)
{
    HANDLE handle = GetStdHandle(which);
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, data, (DWORD)size, &written, NULL) || written == 0) {
            return;
        }
        data += written;
        size -= written;
    }
}

// A word for sh, in single quotes, and a space.
static void append_word(Text* script, const char* word)
{
    append_string(script, "'");
    for (const char* c = word; *c != '\0'; ++c) {
        append_string(script, *c == '\'' ? "'\\''" : (char[]){*c, '\0'});
    }
    append_string(script, "' ");
}

static const char* in_folder(const char* folder, const char* name)
{
    Text path = {0};
    append_string(&path, folder);
    append_string(&path, name);
    return path.data;
}

static int ends_with(const WCHAR* text, const WCHAR* end)
{
    size_t length = wcslen(text);
    size_t end_length = wcslen(end);
    return length >= end_length && _wcsicmp(text + length - end_length, end) == 0;
}

// Each line of output that is an absolute Linux path, as MSYS2's programs print it.
static char* as_msys2_paths(const char* output, size_t* size)
{
    Text shown = {0};
    append_string(&shown, "");
    const char* end = output + *size;
    for (const char *line = output, *next; line < end; line = next) {
        next = memchr(line, '\n', (size_t)(end - line));
        next = next == NULL ? end : next + 1;
        Text path = {0};
        append(&path, line, (size_t)(next - line));
        path.data[strcspn(path.data, "\r\n")] = '\0';
        WCHAR* windows = path.data[0] == '/' ? dos_name(path.data) : NULL;
        if (windows != NULL && windows[0] != L'\0' && windows[1] == L':') {
            char* rest = utf8(windows + 2);
            for (char* c = rest; *c != '\0'; ++c) {
                *c = *c == '\\' ? '/' : *c;
            }
            append_string(&shown, (char[]){'/', (char)(windows[0] | 0x20), '\0'});
            append_string(&shown, rest);
            append_string(&shown, "\n");
        } else {
            append(&shown, line, (size_t)(next - line));
        }
    }
    *size = shown.size;
    return shown.data;
}

int main(void)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    unix_name = (UnixName)(void (*)(void))GetProcAddress(kernel, "wine_get_unix_file_name");
    dos_name = (DosName)(void (*)(void))GetProcAddress(kernel, "wine_get_dos_file_name");
    if (unix_name == NULL || dos_name == NULL) {
        fail("this is not Wine");
    }

    // The tool this copy stands for, by its own name, in tools.txt beside it.
    WCHAR folder[MAX_PATH];
    if (GetModuleFileNameW(NULL, folder, MAX_PATH) == 0) {
        fail("cannot find its own file");
    }
    WCHAR* base = wcsrchr(folder, L'\\');
    *base++ = L'\0';
    if (ends_with(base, L".exe")) {
        base[wcslen(base) - 4] = L'\0';
    }
    const char* name = utf8(base);
    WCHAR table_path[MAX_PATH];
    swprintf(table_path, MAX_PATH, L"%ls\\tools.txt", folder);
    size_t size = 0;
    char* table = read_file(table_path, &size);
    if (table == NULL) {
        fail("there is no tools.txt beside it");
    }
    const char* program = NULL;
    int rc = 0;
    int msys2 = 0;
    char* lines = NULL;
    for (char* line = strtok_r(table, "\r\n", &lines); line != NULL && program == NULL;
         line = strtok_r(NULL, "\r\n", &lines)) {
        char* words = NULL;
        const char* first = strtok_r(line, " \t", &words);
        if (first != NULL && strcmp(first, name) == 0) {
            program = strtok_r(NULL, " \t", &words);
            for (const char* option = program == NULL ? NULL : strtok_r(NULL, " \t", &words);
                 option != NULL; option = strtok_r(NULL, " \t", &words)) {
                rc |= strcmp(option, "rc") == 0;
                msys2 |= strcmp(option, "msys2") == 0;
            }
        }
    }
    if (program == NULL) {
        fprintf(stderr, "linux-tool: tools.txt names no program for %s\n", name);
        return 125;
    }

    // A folder of its own for the run, in Windows' temporary folder.
    WCHAR run[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, run);
    for (unsigned number = 0;; ++number) {
        swprintf(run + length, MAX_PATH - length, L"linux-tool-%lu-%u", GetCurrentProcessId(),
                 number);
        if (CreateDirectoryW(run, NULL)) {
            break;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            fail("cannot make a folder for the run");
        }
    }
    const char* run_folder = unix_name(run);

    // The command, its arguments translated, with its outputs and status as files.
    int count = 0;
    WCHAR** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    Text script = {0};
    append_word(&script, program);
    for (int i = 1; i < count; ++i) {
        char* argument = translate(utf8(arguments[i]), 1);
        size_t script_size = 0;
        char* contents =
            rc && ends_with(arguments[i], L".rc") ? read_file(arguments[i], &script_size) : NULL;
        if (contents != NULL) {
            WCHAR copy[MAX_PATH];
            swprintf(copy, MAX_PATH, L"%ls\\%d.rc", run, i);
            char* translated = translate(contents, 0);
            write_file(copy, translated, strlen(translated));
            argument = unix_name(copy);
        }
        append_word(&script, argument);
    }
    append_string(&script, "</dev/null >");
    append_word(&script, in_folder(run_folder, "/out"));
    append_string(&script, "2>");
    append_word(&script, in_folder(run_folder, "/err"));
    append_string(&script, "\necho $? >");
    append_word(&script, in_folder(run_folder, "/status.tmp"));
    append_string(&script, "&& mv ");
    append_word(&script, in_folder(run_folder, "/status.tmp"));
    append_word(&script, in_folder(run_folder, "/status"));
    append_string(&script, "\n");
    WCHAR script_path[MAX_PATH];
    swprintf(script_path, MAX_PATH, L"%ls\\run.sh", run);
    write_file(script_path, script.data, script.size);

    // sh runs it; the status file, written last, says that it has ended.
    Text command = {0};
    append_string(&command, "sh \"");
    append_string(&command, unix_name(script_path));
    append_string(&command, "\"");
    STARTUPINFOW startup = {.cb = sizeof startup};
    PROCESS_INFORMATION process = {0};
    if (!CreateProcessW(dos_name("/bin/sh"), wide(command.data), NULL, NULL, FALSE,
                        CREATE_NO_WINDOW, NULL, NULL, &startup, &process)) {
        fail("cannot start /bin/sh");
    }
    WCHAR status_path[MAX_PATH];
    swprintf(status_path, MAX_PATH, L"%ls\\status", run);
    for (DWORD wait = 1; GetFileAttributesW(status_path) == INVALID_FILE_ATTRIBUTES;) {
        Sleep(wait);
        wait = wait < 16 ? wait * 2 : 16;
    }

    WCHAR path[MAX_PATH];
    swprintf(path, MAX_PATH, L"%ls\\out", run);
    char* output = read_file(path, &size);
    if (output != NULL && msys2) {
        output = as_msys2_paths(output, &size);
    }
    if (output != NULL) {
        write_handle(STD_OUTPUT_HANDLE, output, size);
    }
    swprintf(path, MAX_PATH, L"%ls\\err", run);
    char* errors = read_file(path, &size);
    if (errors != NULL) {
        write_handle(STD_ERROR_HANDLE, errors, size);
    }
    char* status = read_file(status_path, &size);
    int exit_status = status == NULL ? 125 : atoi(status);

    // The run's folder goes.
    WIN32_FIND_DATAW found;
    swprintf(path, MAX_PATH, L"%ls\\*", run);
    HANDLE search = FindFirstFileW(path, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            swprintf(path, MAX_PATH, L"%ls\\%ls", run, found.cFileName);
            DeleteFileW(path);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(run);
    return exit_status;
}
