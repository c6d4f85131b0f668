// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

// Returns a * b wrapped modulo 2^32, read back as a two's-complement value:
// products outside the 32-bit range wrap around instead of overflowing.
std::int32_t multiply(std::int32_t a, std::int32_t b) noexcept;
