#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

// Aborts when one input takes longer than the readers may ever take: a text,
// an HTML fragment or a gradient is answered well within 100 ms, whatever it
// holds. Slow is a finding like a crash. The time is the thread's processor
// time in user mode: neither a busy machine nor the kernel's page faults
// (the sanitizer's allocator maps memory as the corpus grows) make an input
// slow.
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
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6;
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
