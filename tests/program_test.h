#pragma once

// The behaviour tests start product-report as a separate process, through the
// platform's own process API, in each situation its standard streams and command line
// can be in. Whatever the situation, the program must end promptly with exit status 0
// and write nothing to standard error; where standard output can be read, it must hold
// exactly the report line.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// The command that starts the program, from the test's command line: an emulator and
// its arguments where the program needs one, then the program itself.
const std::vector<std::string>& program_command();

// Long enough for a start under an emulator; it only turns a hang into a failure.
constexpr std::chrono::seconds program_time_limit{60};

#if defined(_WIN32)
// Standard output is in text mode there, so the newline reaches a file or pipe as CR LF.
inline const std::string report_line = "6 multiplied by 8 is 48\r\n";
#else
inline const std::string report_line = "6 multiplied by 8 is 48\n";
#endif

// The tables of situations name each case; its test takes that name, and so does its
// value where GoogleTest prints it.
template <typename Case> std::string case_name(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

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
