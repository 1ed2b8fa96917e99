#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>

// Aborts when one input takes longer than the readers may ever take: a text,
// an HTML fragment or a gradient is answered well within 100 ms, whatever it
// holds. Slow is a finding like a crash. The time is the thread's processor
// time, so a busy machine does not make an input slow.
class TimeLimit
{
public:
    ~TimeLimit()
    {
        const double elapsed = now() - _start;
        if (elapsed > 0.1) {
            std::fprintf(stderr, "one input took %.0f ms\n", elapsed * 1000.0);
            std::abort();
        }
    }

private:
    static double now()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
    }

    double _start = now();
};

// A property that does not hold.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
