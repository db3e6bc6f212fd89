#pragma once
// Marks a plain array loop to be built twice on x86-64, for the baseline processor and for AVX2;
// the program picks one when it starts. Neither build fuses multiplies with adds, so both give
// the same bits. The sanitizer build keeps the baseline loops alone, so its tests run them.
#if defined(__x86_64__) && (defined(__clang__) ? __clang_major__ >= 14 : defined(__GNUC__)) &&                         \
    !defined(ORVALIS_BASELINE_LOOPS_ONLY)
#define ORVALIS_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ORVALIS_VECTOR_CLONES
#endif
