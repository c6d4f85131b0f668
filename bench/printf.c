// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

/* The smallest C program that writes the same line: the baseline that
 * windows-startup.ps1 measures product-report.exe against. */
#include <stdio.h>

int main(void)
{
    fputs("6 multiplied by 8 is 48\n", stdout);
    return 0;
}
