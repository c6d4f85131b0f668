// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib> // _set_invalid_parameter_handler, on Windows
#include <iostream>

#if defined(_WIN32) && !defined(_MSC_VER) && !defined(_UCRT)
#define WIN32_LEAN_AND_MEAN
#include <windows.h> // GetProcAddress, for msvcrt.dll's own handler
#endif

#include "multiply.h"

#ifdef _WIN32
namespace {
// The C runtime treats a write to a closed or invalid standard output as an invalid
// parameter, and its default handler ends the program; this one returns, so that the
// write just fails.
void ignore_invalid_parameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int,
                              std::uintptr_t)
{
}
} // namespace
#endif

int main()
{
    // Whether the line gets written is deliberately not checked, so no failure of
    // standard output may end the process early or change its exit status.
#ifdef SIGPIPE
    // A reader that has gone away makes the write fail instead of killing the process.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    // So does a file that has reached the file-size limit.
    (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(_MSC_VER) || defined(_UCRT)
    // The Universal C Runtime, with MSVC or MinGW-w64.
    (void)_set_invalid_parameter_handler(ignore_invalid_parameter);
#elif defined(_WIN32)
    // MinGW-w64 with msvcrt.dll: the _set_invalid_parameter_handler of its import library
    // is an emulation inside the exe, which msvcrt.dll never calls. The handler is set in
    // msvcrt.dll itself, which exports the function from Windows Vista on.
    using setter = _invalid_parameter_handler (*)(_invalid_parameter_handler);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): GetProcAddress's way
    if (const auto set = reinterpret_cast<setter>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "_set_invalid_parameter_handler")))) {
        (void)set(ignore_invalid_parameter);
    }
#endif

    // A buffer of its own for standard output, given before the first output: the C
    // library would otherwise allocate one, and without memory write the line unbuffered,
    // piece by piece. With it, the flush writes the whole line at once.
    static std::array<char, BUFSIZ> output_buffer;
    (void)std::setvbuf(stdout, output_buffer.data(), _IOFBF, output_buffer.size());

    constexpr std::int32_t first = 6;
    constexpr std::int32_t second = 8;
    std::cout << first << " multiplied by " << second << " is " << multiply(first, second) << '\n'
              << std::flush;
    return 0;
}
