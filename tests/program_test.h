// SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
// SPDX-License-Identifier: MIT

#pragma once

// The behaviour tests start product-report as a separate process, through the
// platform's own process API, in each situation its standard streams and command line
// can be in. Whatever the situation, the program must end promptly with exit status 0
// and write nothing to standard error; where standard output can be read, it must hold
// exactly the report line.

#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// The command that starts the program, from the test's command line: an emulator and
// its arguments where the program needs one, then the program itself. (The POSIX
// driver's; the Windows driver takes the program's path in UTF-16, windows_process.h.)
const std::vector<std::string>& program_command();

// Long enough for a start under an emulator; it only turns a hang into a failure.
constexpr std::chrono::seconds program_time_limit{60};

#if defined(_WIN32)
// Standard output is in text mode there, so the newline reaches a file or pipe as CR LF.
inline const std::string report_line = "6 multiplied by 8 is 48\r\n";
#else
inline const std::string report_line = "6 multiplied by 8 is 48\n";
#endif

// How a run of the program ended.
struct Outcome {
    bool ended = false;
    std::string status; // "exit status N", or on POSIX "killed by signal N (name)"

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Outcome& outcome)
{
    return os << (outcome.ended ? outcome.status : "still running");
}

inline const Outcome clean_exit{true, "exit status 0"};

// The tables of situations name each case: its test takes that name, and GoogleTest
// prints the case as that name too. Each driver makes this PrintTo one that
// GoogleTest's printer finds, with a using-declaration beside its cases.
template <typename Case> std::string case_name(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

template <typename Case>
requires requires(const Case& c)
{
    c.name;
}
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// What every situation checks, the same on every platform, over the platform's own
// process API. Platform gives:
//   Launch                   how the program is started: its standard streams (err
//                            among them), its command line and the like
//   Outcome run(Launch)      starts the program and waits for it to end
//   Pipe pipe()              a pipe whose write end the program can be given
//   std::string read_all(R)  reads a pipe's read end to its end
template <typename Platform> struct Checks {
    using Launch = typename Platform::Launch;

    // Runs the program with standard error to a pipe, and checks that it exits 0 and
    // writes nothing there.
    static void expect_clean_run(Launch launch)
    {
        auto err = Platform::pipe();
        launch.err = err.write.get();
        const Outcome outcome = Platform::run(launch);
        err.write.reset();
        EXPECT_EQ(outcome, clean_exit);
        EXPECT_EQ(Platform::read_all(err.read.get()), "") << "on standard error";
    }

    // Runs the program with standard output to a pipe, and returns what it wrote there.
    static std::string output_through_pipe(Launch launch)
    {
        auto out = Platform::pipe();
        launch.out = out.write.get();
        expect_clean_run(launch);
        out.write.reset();
        return Platform::read_all(out.read.get());
    }
};

// A descriptor or handle of the test's own, closed when it goes. Traits names its type
// (Value), the value that owns nothing (none), and how to take one on (adopt, which
// throws for a value that is no descriptor or handle) and close it (close).
template <typename Traits> class Owned {
  public:
    using Value = typename Traits::Value;

    Owned() = default;
    explicit Owned(Value value) : value_(Traits::adopt(value)) {}
    Owned(Owned&& other) noexcept : value_(std::exchange(other.value_, Traits::none)) {}
    Owned& operator=(Owned&& other) noexcept
    {
        reset(std::exchange(other.value_, Traits::none));
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned()
    {
        reset();
    }

    [[nodiscard]] Value get() const
    {
        return value_;
    }
    void reset(Value value = Traits::none)
    {
        if (value_ != Traits::none) {
            Traits::close(value_);
        }
        value_ = value;
    }

  private:
    Value value_ = Traits::none;
};
