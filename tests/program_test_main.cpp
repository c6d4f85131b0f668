// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_test.h"

namespace {
std::vector<std::string> command; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
} // namespace

const std::vector<std::string>& program_command()
{
    return command;
}

// usage: program_test [GOOGLETEST OPTION...] [EMULATOR...] PROGRAM  (POSIX; the Windows
// driver has its own main, which reads its command line in UTF-16)
// An exception that escapes ends the test run, as a failed test run should end.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    command.assign(argv + 1, argv + argc);
    if (command.empty() && !testing::GTEST_FLAG(list_tests)) {
        (void)std::fputs("usage: program_test [GOOGLETEST OPTION...] [EMULATOR...] PROGRAM\n",
                         stderr);
        return 2;
    }
    return RUN_ALL_TESTS();
}
