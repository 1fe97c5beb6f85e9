#pragma once

namespace qsplot::testing {

// Whether the tests run under AddressSanitizer and UndefinedBehaviorSanitizer (an unoptimised
// build, many times slower, that reserves terabytes of address space).
#ifdef QSPLOT_SANITIZED
inline constexpr bool Sanitized = true;
#else
inline constexpr bool Sanitized = false;
#endif

}  // namespace qsplot::testing
