// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

// Compiled, never run, by notices.cmake: the object holds the versions of the runtimes
// as this compiler and its headers state them, in one string that CMake reads back.
// A compiler without its libraries' headers (clang-cl on a host without MSVC's) still
// states its own version.
#if __has_include(<cstdlib>)
#include <cstdlib> // the C library's and MinGW-w64's version macros
#endif
#if __has_include(<version>)
#include <version> // the C++ library's
#endif

#define PRODUCT_REPORT_TEXT(x) #x
#define PRODUCT_REPORT_STRING(x) PRODUCT_REPORT_TEXT(x)

#if defined(_LIBCPP_VERSION)
#define PRODUCT_REPORT_LIBCXX "libcxx=" PRODUCT_REPORT_STRING(_LIBCPP_VERSION) ","
#else
#define PRODUCT_REPORT_LIBCXX ""
#endif

// clang claims to be GCC 4.2.1; only GCC itself says which GCC it is.
#if defined(__GNUC__) && !defined(__clang__)
#define PRODUCT_REPORT_GCC                                                                         \
    "gcc=" PRODUCT_REPORT_STRING(__GNUC__) "." PRODUCT_REPORT_STRING(                              \
        __GNUC_MINOR__) "." PRODUCT_REPORT_STRING(__GNUC_PATCHLEVEL__) ","
#else
#define PRODUCT_REPORT_GCC ""
#endif

#if defined(__GLIBC__)
#define PRODUCT_REPORT_GLIBC                                                                       \
    "glibc=" PRODUCT_REPORT_STRING(__GLIBC__) "." PRODUCT_REPORT_STRING(__GLIBC_MINOR__) ","
#else
#define PRODUCT_REPORT_GLIBC ""
#endif

#if defined(__MINGW64_VERSION_STR)
#define PRODUCT_REPORT_MINGW "mingw-w64=" __MINGW64_VERSION_STR ","
#else
#define PRODUCT_REPORT_MINGW ""
#endif

#if defined(_MSC_FULL_VER)
#define PRODUCT_REPORT_MSVC "msvc=" PRODUCT_REPORT_STRING(_MSC_FULL_VER) ","
#else
#define PRODUCT_REPORT_MSVC ""
#endif

extern const char product_report_versions[];
const char product_report_versions[] =
    "PRODUCT_REPORT_VERSIONS[" PRODUCT_REPORT_LIBCXX PRODUCT_REPORT_GCC PRODUCT_REPORT_GLIBC
        PRODUCT_REPORT_MINGW PRODUCT_REPORT_MSVC "]";
