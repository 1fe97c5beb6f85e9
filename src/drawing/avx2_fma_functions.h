#pragma once

// Between QSPLOT_BEGIN_AVX2_FMA_FUNCTIONS and QSPLOT_END_AVX2_FMA_FUNCTIONS, every function
// written in the file is compiled for AVX2 and FMA, and nothing else: the library templates
// they instantiate stay baseline code, so no shared instance can carry AVX instructions to a
// processor without them. Callers take such functions only where the processor has both
// (HasFastCosinePath).
#if defined(__clang__)
#define QSPLOT_BEGIN_AVX2_FMA_FUNCTIONS \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,fma\"))), apply_to = function)")
#define QSPLOT_END_AVX2_FMA_FUNCTIONS _Pragma("clang attribute pop")
#else
#define QSPLOT_BEGIN_AVX2_FMA_FUNCTIONS _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,fma\")")
#define QSPLOT_END_AVX2_FMA_FUNCTIONS _Pragma("GCC pop_options")
#endif
