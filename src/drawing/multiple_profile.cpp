/*
 * Maps a rate multiple to its profile; values besides 0, 1 and 2 share {1, 2}.
 */
#include "drawing/multiple_profile.h"

namespace qsplot {

MultipleProfile ProfileOf(RateMultiple multiple)
{
    switch (multiple) {
    case 0: return {4, 16};
    case 1: return {3, 8};
    case 2: return {2, 4};
    default: return {1, 2};
    }
}

}  // namespace qsplot
