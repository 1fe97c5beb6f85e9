#pragma once

#include "drawing/stage_estimate.h"

#include <cstdint>
#include <optional>
#include <span>

namespace qsplot {

// The row of a sample decided from the estimates of its stages (stage 1 first): the row that
// the 80-bit evaluation gives (CascadeResponse::PointAt), or nothing when the estimates allow
// levels on more than one row. Why the row is that row:
//  - Magnitude: the 80-bit evaluation multiplies the amplitudes in stage order, each product
//    rounded to nearest. |A_s| lies in [|a_s| - e_s, |a_s| + e_s] (each end moved outward by
//    2^-60 of itself for its own rounding to the extended format, and the lower one raised to 0),
//    and rounding to nearest never reverses an order, so the same products of the lower ends
//    and of the upper ends, rounded the same way, bound the 80-bit magnitude: Mlo <= M <= Mhi.
//  - Floor: F = (M > floor ? M : floor) never decreases with M, so max(Mlo, floor) <= F <=
//    max(Mhi, floor) with the floor's exact extended value; when Mhi is at or below the floor,
//    F is the floor and the row the floor's row.
//  - Logarithm: log10 falls by at most log10(Fhi / Flo) <= (Fhi / Flo - 1) / ln 10 over
//    [Flo, Fhi], and log10l is within LogUlps ulp (each at most 2^-63 |log10 x|) of log10, at F
//    as at Fhi: log10l(F) lies in [log10l(Fhi) - fall - s, log10l(Fhi) + s], s = 2 LogUlps
//    2^-63 max |log10| on [Flo, Fhi].
//  - Row: 40 x rounded, then rounded to an integer, never reverses an order either, so the rows
//    of the ends of that interval, formed as the 80-bit evaluation forms them (RowOfDecades),
//    bound the row; when they agree, it is the row.
// Every step assumes rounding to nearest in the extended format at 64-bit precision
// (RoundsAsTheBoundAssumes).
std::optional<std::int32_t> DecidedRow(std::span<const StageEstimate> stages);

// glibc's log10l was within 1.34 ulp of the exact logarithm at 2.8 million arguments from the
// floor to 10^740, next to 1 (where the worst lie) and next to the edges between rows; the tests
// measure 630,000 of the same kinds each run. The decision allows 8, nearly six times that, and
// the tests require at least a factor of four to spare.
inline constexpr long double LogUlps = 8;

}  // namespace qsplot
