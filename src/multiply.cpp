// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

#include "multiply.h"

std::int32_t multiply(std::int32_t a, std::int32_t b) noexcept
{
    // Signed overflow is undefined, so the product is formed in unsigned arithmetic,
    // which wraps by definition; since C++20 the conversion back to a signed type keeps
    // the low 32 bits as two's complement. The operands are widened to 64 bits so that
    // they stay unsigned even where int is wider than 32 bits.
    const std::uint64_t product =
        std::uint64_t{static_cast<std::uint32_t>(a)} * static_cast<std::uint32_t>(b);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product));
}
