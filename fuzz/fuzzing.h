#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Aborts when one input takes longer than the readers may ever take: a text,
// an HTML fragment or a gradient is answered well within 100 ms, whatever it
// holds. Slow is a finding like a crash.
class TimeLimit
{
public:
    ~TimeLimit()
    {
        const auto elapsed = std::chrono::steady_clock::now() - _start;
        if (elapsed > std::chrono::milliseconds(100)) {
            std::fprintf(stderr, "one input took %lld ms\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
            std::abort();
        }
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// A property that does not hold.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
