/*
 * Compares the refined figures with the limits asked for and words each miss as a sentence that
 * names the option behind it.
 */
#include "render/band_limits.h"

#include "core/number_text.h"

namespace qsplot {

namespace {

// To the table's 0.000001 dB, so that a figure and the limit it misses read apart.
std::string Db(long double level) { return FixedText(level, 6) + " dB"; }

}  // namespace

std::vector<std::string> UnmetLimits(const BandFigures& figures, const BandLimits& limits)
{
    std::vector<std::string> unmet;
    if (limits.maxRippleDb && figures.passBand.RippleDb() > *limits.maxRippleDb) {
        unmet.push_back("the pass-band ripple " + Db(figures.passBand.RippleDb()) + " exceeds the limit " +
                        Db(*limits.maxRippleDb) + " (--max-ripple)");
    }
    const ImageBandFigures& worst = figures.WorstBand();
    // The limit is a depth below 0 dB, hence the minus sign: with a limit of 60, a worst level of
    // -59.5 is above -60 and fails, while exactly -60 passes.
    if (limits.minRejectionDb && worst.worst.refined.levelDb > -*limits.minRejectionDb) {
        unmet.push_back("the band around " + std::to_string(worst.centreFs) + " fs reaches " +
                        Db(worst.worst.refined.levelDb) + " at " + FixedText(worst.worst.refined.frequencyFs, 6) +
                        " fs, above the limit " + Db(-*limits.minRejectionDb) + " (--min-rejection)");
    }
    return unmet;
}

}  // namespace qsplot
