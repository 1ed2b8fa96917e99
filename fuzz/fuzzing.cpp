#include "fuzzing.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The thread's processor time in user mode: neither a busy machine nor the
// kernel's page faults (the sanitizer's allocator maps memory as the corpus
// grows) make an input slow.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6;
}

// A text, an HTML fragment or a gradient is answered well within this,
// whatever it holds. A target may allow more (QUILLET_FUZZ_TIME_LIMIT, in
// seconds) where a library it drives spends time only under the sanitizers.
#ifdef QUILLET_FUZZ_TIME_LIMIT
constexpr double TimeLimit = QUILLET_FUZZ_TIME_LIMIT;
#else
constexpr double TimeLimit = 0.1;
#endif

double timedRun(const std::uint8_t *data, std::size_t size)
{
    const double start = processorSeconds();
    testOneInput(data, size);
    return processorSeconds() - start;
}

} // namespace

// Slow is a finding like a crash. The sanitizers' own housekeeping (the
// allocator recycling its quarantine, the leak checker) now and then lands
// inside one input and bills it tens of milliseconds; an input that is slow
// twice in a row is slow itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const double first = timedRun(data, size);
    if (first > TimeLimit) {
        const double second = timedRun(data, size);
        if (second > TimeLimit) {
            std::fprintf(stderr, "one input took %.0f ms, then %.0f ms\n", first * 1000.0, second * 1000.0);
            std::abort();
        }
    }
    return 0;
}
