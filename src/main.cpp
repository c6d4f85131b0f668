#include <csignal>
#include <cstdint>
#include <cstdlib> // _set_invalid_parameter_handler, on Windows
#include <iostream>

#include "multiply.h"

int main()
{
    // Whether the line gets written is deliberately not checked, so no failure of
    // standard output may end the process early or change its exit status.
#if defined(SIGPIPE)
    // A reader that has gone away makes the write fail instead of killing the process.
    (void)std::signal(SIGPIPE, SIG_IGN);
#endif
#if defined(SIGXFSZ)
    // So does a file that has reached the file-size limit.
    (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(_WIN32)
    // The C runtime may treat a write to a closed standard output as an invalid
    // parameter and terminate; a handler that returns makes the write just fail.
    _set_invalid_parameter_handler(
        [](const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, std::uintptr_t) {});
#endif

    constexpr std::int32_t first = 6;
    constexpr std::int32_t second = 8;
    std::cout << first << " multiplied by " << second << " is " << multiply(first, second)
              << std::endl;
    return 0;
}
