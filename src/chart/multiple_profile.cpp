/*
 * Maps a rate multiple to its profile; any value other than 0, 1 or 2 gets the x2 one.
 */
#include "chart/multiple_profile.h"

namespace qsplot {

MultipleProfile ProfileOf(RateMultiple multiple)
{
    switch (multiple) {
    case 0: return {4, 16, "x16", "1/16"};
    case 1: return {3, 8, "x8", "1/8"};
    case 2: return {2, 4, "x4", "1/4"};
    default: return {1, 2, "x2", "1/2"};
    }
}

}  // namespace qsplot
