#pragma once

namespace qsplot {

// pi/2 as three doubles, about 160 bits: the double nearest to pi/2, then the double nearest to
// what it leaves, then the double nearest to what both leave. |pi/2 - HalfPi1 - HalfPi2| is
// below 2^-107.
inline constexpr double HalfPi1 = 0x1.921fb54442d18p+0;
inline constexpr double HalfPi2 = 0x1.1a62633145c07p-54;
inline constexpr double HalfPi3 = -0x1.f1976b7ed8fbcp-110;
// The double nearest to 2/pi.
inline constexpr double TwoOverPiDouble = 0x1.45f306dc9c883p-1;
// The largest argument reduced by these: 2^17, beyond every argument a drawing forms.
inline constexpr double MaxReducedDouble = 0x1p17;

}  // namespace qsplot
