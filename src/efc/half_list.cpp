/*
 * Turns a list of taps into the half list of an efc file, with a note that records how it was
 * made. ConvertToHalfList runs one Conversion, whose steps share the same values and come in a
 * fixed order: length, finiteness, division by the scale, folding about the centre tap, unit gain
 * at 0 Hz. The arithmetic of the later steps needs what the first two establish, a list that is
 * not empty and holds finite numbers. The first step that fails ends the run with its Refusal, and
 * no partial list comes out.
 */
#include "efc/half_list.h"

#include "core/number_text.h"
#include "core/stage_limits.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qsplot {

namespace {

// "h(0) .. h(30)", or "h(0)" for a list of one.
std::string ListRange(const char* list, std::size_t length)
{
    const std::string first = std::string(list) + "(0)";
    // The length must be at least 1, as length - 1 would wrap around for 0; CheckLength has
    // refused an empty list before Run calls this.
    return length == 1 ? first : first + " .. " + list + "(" + std::to_string(length - 1) + ")";
}

// The pair of taps at the same distance from the centre that differ most.
struct WorstPair {
    // Stays 0, with a difference of 0, when the two taps of every pair are equal.
    std::size_t distance = 0;
    long double difference = 0;
};

WorstPair WorstPairOf(const std::vector<long double>& h)
{
    const std::size_t centre = h.size() / 2;
    WorstPair worst;
    // Distance 0 is the centre tap, which has no partner. With 5 taps the centre is 2 and the
    // pairs are (1, 3) and (0, 4).
    for (std::size_t n = 1; n <= centre; ++n) {
        const long double difference = std::fabs(h[centre - n] - h[centre + n]);
        // Being strict, the comparison keeps the pair nearest the centre when several differ
        // equally.
        if (difference > worst.difference) worst = {n, difference};
    }
    return worst;
}

// Starts from 0, so a list of zeros gives 0, which FoldSymmetricTaps must not divide by.
long double LargestMagnitude(const std::vector<long double>& values)
{
    long double largest = 0;
    for (const long double value : values) largest = std::max(largest, std::fabs(value));
    return largest;
}

// The gain at 0 Hz of a half list: c(0) + 2 (c(1) + ... + c(L-1)).
long double ZeroFrequencyGain(const std::vector<long double>& c)
{
    // The 0.0L sets the type of the running sum: an int 0 there would cut each partial sum to an
    // integer. For c = 0.5, 0.25 the gain is 0.5 + 2 * 0.25 = 1.
    return c[0] + 2 * std::accumulate(c.begin() + 1, c.end(), 0.0L);
}

class Conversion {
public:
    Conversion(InputTaps taps, const ConversionSettings& settings, const std::string& name)
        : values_(std::move(taps.values)), form_(std::move(taps.form)), settings_(settings), name_(name),
          list_(settings.half ? "c" : "h")
    {
    }

    // To be called once: it divides the values in place and, with --half, moves them out.
    std::variant<HalfList, Refusal> Run()
    {
        if (auto refusal = CheckLength()) return *refusal;
        if (auto refusal = CheckFinite()) return *refusal;
        HalfList half;
        // Written before values_ can be moved away below, because the range needs its size.
        half.note = "made by qsplot-efc from " + std::string(settings_.half ? "the half list " : "") +
                    ListRange(list_, values_.size()) + " (" + form_ + ")";
        if (settings_.scale) {
            if (auto refusal = DivideByScale(*settings_.scale)) return *refusal;
            half.note += ", divided by " + SignificantText(*settings_.scale, 17);
        }
        if (settings_.half) {
            half.coefficients = std::move(values_);
        } else if (auto refusal = FoldSymmetricTaps(half)) {
            return *refusal;
        }
        if (settings_.unitDc) {
            // Taken from the folded and already divided coefficients, so the gain comes out as 1
            // whatever the scale was.
            const long double gain = ZeroFrequencyGain(half.coefficients);
            if (gain == 0) return Refuse("its gain at 0 Hz is 0, which --unit-dc cannot make 1");
            if (!std::isfinite(gain)) return Refuse("its gain at 0 Hz is too large for the extended format");
            // A gain that is not 0 is no smaller than the rounding of the largest tap, so every
            // quotient stays finite.
            for (auto& c : half.coefficients) c /= gain;
            half.note += ", scaled to unit gain at 0 Hz (divided by " + SignificantText(gain, 17) + ")";
        }
        return half;
    }

private:
    Refusal Refuse(const std::string& why) const { return {name_ + ": " + why}; }

    std::optional<Refusal> CheckLength() const
    {
        const std::size_t n = values_.size();
        if (n == 0) return Refuse("holds no taps");
        if (!settings_.half && n % 2 == 0) {
            return Refuse(std::to_string(n) +
                          " taps, an even number: a filter of even length has no centre tap, and qsplot draws "
                          "zero-phase filters of odd length (even order)");
        }
        // A full response of 31 taps folds to (31 + 1) / 2 = 16 coefficients; a half list is
        // counted as it stands.
        const std::size_t coefficients = settings_.half ? n : (n + 1) / 2;
        if (coefficients > static_cast<std::size_t>(MaxCoefficients)) {
            return Refuse(std::to_string(n) + (settings_.half ? " coefficients" : " taps") + ", more than the " +
                          std::to_string(MaxCoefficients) + " coefficients (" + std::to_string(2 * MaxCoefficients - 1) +
                          " taps) qsplot draws");
        }
        return std::nullopt;
    }

    std::optional<Refusal> CheckFinite() const
    {
        // Comes before the division by the scale, so that a quotient that is not finite can be put
        // down to the division alone.
        const auto found = std::ranges::find_if(values_, [](long double value) { return !std::isfinite(value); });
        if (found == values_.end()) return std::nullopt;
        return Refuse(std::string(list_) + "(" + std::to_string(found - values_.begin()) + ") is " +
                      (std::isnan(*found) ? "NaN" : "infinite") + "; every tap must be a finite number");
    }

    // Divides every value by the scale, refusing a quotient too large for the extended format.
    std::optional<Refusal> DivideByScale(long double scale)
    {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            values_[i] /= scale;
            if (!std::isfinite(values_[i])) {
                return Refuse(std::string(list_) + "(" + std::to_string(i) + ") divided by the scale " + SignificantText(scale, 17) +
                              " is too large for the extended format");
            }
        }
        return std::nullopt;
    }

    // The half list of the full response, or the refusal of its worst asymmetric pair.
    std::optional<Refusal> FoldSymmetricTaps(HalfList& half)
    {
        const std::size_t centre = values_.size() / 2;
        const long double largest = LargestMagnitude(values_);
        const WorstPair worst = WorstPairOf(values_);
        // When all taps are 0 the quotient would be 0 / 0, a NaN; such a list counts as symmetric.
        const long double relative = largest > 0 ? worst.difference / largest : 0;
        if (relative > settings_.tolerance) {
            // Both stay inside the list, since the distance is at most the centre: with 5 taps and
            // distance 2 they are h(0) and h(4).
            const std::size_t before = centre - worst.distance;
            const std::size_t after = centre + worst.distance;
            return Refuse("not symmetric: h(" + std::to_string(before) + ") = " + SignificantText(values_[before], 17) + " and h(" +
                          std::to_string(after) + ") = " + SignificantText(values_[after], 17) + " differ by " +
                          SignificantText(worst.difference, 3) + ", " + SignificantText(relative, 3) +
                          " of the largest tap, beyond the tolerance " + SignificantText(settings_.tolerance, 3) + " (--tolerance)");
        }
        half.coefficients.resize(centre + 1);
        for (std::size_t n = 0; n <= centre; ++n) {
            // At n = 0 both arguments are the centre tap, which passes unchanged. std::midpoint
            // does not overflow for two huge taps, where adding them first could.
            half.coefficients[n] = std::midpoint(values_[centre - n], values_[centre + n]);
        }
        half.note += relative == 0 ? ", symmetric"
                                   : ", symmetric within " + SignificantText(relative, 2) + " of the largest tap, c(n) the mean of h(" +
                                         std::to_string(centre) + " - n) and h(" + std::to_string(centre) + " + n)";
        return std::nullopt;
    }

    std::vector<long double> values_;
    std::string form_;
    // The settings and the name are held by reference and must outlive the Conversion;
    // ConvertToHalfList's temporary ends before its arguments do.
    const ConversionSettings& settings_;
    const std::string& name_;
    const char* list_;  // the name of the input's list: "h", or "c" with --half
};

}  // namespace

std::variant<HalfList, Refusal> ConvertToHalfList(InputTaps taps, const ConversionSettings& settings,
                                                   const std::string& name)
{
    return Conversion(std::move(taps), settings, name).Run();
}

}  // namespace qsplot
