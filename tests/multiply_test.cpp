// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

#include <array>
#include <cstdint>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "multiply.h"

namespace {

constexpr std::int32_t min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t max32 = std::numeric_limits<std::int32_t>::max();

struct Case {
    std::int32_t a;
    std::int32_t b;
    std::int32_t product;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.a << " * " << c.b << " = " << c.product;
}

class MultiplyCases : public testing::TestWithParam<Case> {};

TEST_P(MultiplyCases, GivesTheWrapped32BitProduct)
{
    const Case c = GetParam();
    EXPECT_EQ(multiply(c.a, c.b), c.product);
    EXPECT_EQ(multiply(c.b, c.a), c.product) << "with the operands swapped";
}

// Zero, signs, and products outside the 32-bit range, which wrap modulo 2^32.
constexpr auto cases = std::to_array<Case>({
    {.a = 6, .b = 8, .product = 48}, // the report's own operands
    {.a = 0, .b = 0, .product = 0},
    {.a = 123, .b = 0, .product = 0},
    {.a = min32, .b = 0, .product = 0},
    {.a = max32, .b = 0, .product = 0},
    {.a = -1, .b = 0, .product = 0},
    {.a = -3, .b = 4, .product = -12},
    {.a = -3, .b = -4, .product = 12},
    {.a = 1, .b = min32, .product = min32},
    {.a = -1, .b = max32, .product = -max32},
    {.a = 65536, .b = 65536, .product = 0}, // 2^32
    {.a = max32, .b = 2, .product = -2},
    {.a = min32, .b = -1, .product = min32},
    {.a = max32, .b = max32, .product = 1},
    {.a = min32, .b = min32, .product = 0},
    {.a = min32, .b = 2, .product = 0},
    {.a = 65536, .b = 32768, .product = min32},
    {.a = 46341, .b = 46341, .product = -2147479015}, // the smallest square past 2^31
});

INSTANTIATE_TEST_SUITE_P(Table, MultiplyCases, testing::ValuesIn(cases));

// Every pair from a set of boundary values, checked against the product formed
// exactly in 64 bits and then reduced to its low 32 bits.
TEST(Multiply, MatchesTheExactProductReducedModulo2To32)
{
    constexpr auto values =
        std::to_array<std::int32_t>({min32, min32 + 1, -65537, -65536, -46341, -3, -2, -1, 0, 1, 2,
                                     3, 46341, 65535, 65536, max32 - 1, max32});
    for (const std::int32_t a : values) {
        for (const std::int32_t b : values) {
            const std::int64_t exact = std::int64_t{a} * std::int64_t{b};
            const auto low_bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(exact));
            EXPECT_EQ(multiply(a, b), static_cast<std::int32_t>(low_bits)) << a << " * " << b;
        }
    }
}

} // namespace
