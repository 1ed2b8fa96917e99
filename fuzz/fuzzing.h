#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// One input of the target: the properties it checks hold, or FUZZ_CHECK
// aborts. Each target defines it; fuzzing.cpp's entry point runs it under
// a time limit.
int testOneInput(const std::uint8_t *data, std::size_t size);

// A property that does not hold.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
