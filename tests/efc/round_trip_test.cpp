// The coefficients qsplot-efc writes read back, as qsplot reads them under the same locale, to
// the very 80-bit values it was given.

#include "efc_files.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

#include "core/platform_error.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <locale.h>
#include <numbers>
#include <sstream>

namespace qsplot {
namespace {

using namespace testing;

// Values whose 80-bit patterns a short decimal would not give back.
const std::vector<long double> Tricky = {
    0.1L, 1.0L / 3, std::nextafter(1.0L, 2.0L), -std::nextafter(1.0L, 0.0L), std::numbers::pi_v<long double>,
    LDBL_TRUE_MIN, -LDBL_MIN, LDBL_MAX / 4, -0.0L, 1e-4000L, 6.02214076e23L, 123456789.123456789L, -2.5L,
};

// Drops the seven header lines, from "filter from" down to the line of dashes, and returns the
// rest. A change in the length of the header needs a change here.
std::vector<std::string> CoefficientLines(const std::string& efc)
{
    std::istringstream lines(efc);
    std::vector<std::string> result;
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n >= 7) result.push_back(line);
    }
    return result;
}

// Asks the C library to build the locale for numbers alone; it returns null when the locale is not
// installed. The object serves only as the answer and is freed at once.
bool Installed(const char* locale)
{
    const locale_t found = newlocale(LC_NUMERIC_MASK, locale, static_cast<locale_t>(nullptr));
    if (found) freelocale(found);
    return found != nullptr;
}

TEST(RoundTrip, EveryCoefficientReadsBackToItsOwnBitsInTheUsersLocale)
{
    // Checked first, because a program started under a missing locale would go on writing points
    // and fail below for a misleading reason.
    ASSERT_TRUE(Installed("de_DE.UTF-8")) << "the locale de_DE.UTF-8 is missing: scripts/install-deps makes it";
    const TempFolder folder;
    // Mirrors the half list into a full one: the reversed values without c(0), then all of them.
    // 13 coefficients give 12 + 13 = 25 taps with c(0) = 0.1 in the middle, counted once.
    std::vector<long double> full(Tricky.rbegin(), Tricky.rend() - 1);
    full.insert(full.end(), Tricky.begin(), Tricky.end());
    // The comma after the size makes the shape a tuple of one, as in "(13,)".
    folder.Write("half.npy", Npy("<f16", "(" + std::to_string(Tricky.size()) + ",)", BytesOf(Tricky)));
    folder.Write("full.npy", Npy("<f16", "(" + std::to_string(full.size()) + ",)", BytesOf(full)));

    const struct {
        const char* locale;
        char separator;
        char other;
    } locales[] = {{"C.UTF-8", '.', ','}, {"de_DE.UTF-8", ',', '.'}};
    for (const auto& locale : locales) {
        // Both inputs must lead to the same 13 coefficients, one taken as it is and one folded at
        // its centre.
        for (const auto& input : {std::vector<std::string>{"--half", "half.npy"}, {"full.npy"}}) {
            SCOPED_TRACE(std::string(locale.locale) + " " + input.back());
            std::vector<std::string> arguments = input;
            arguments.insert(arguments.end(), {"-o", "out.efc"});
            const auto run = RunEfc(folder.Path(), arguments, {std::string("LC_ALL=") + locale.locale});
            // out.efc is reused by each round, so a failed run must not go on to read the previous
            // one.
            ASSERT_EQ(run.exitCode, 0) << run.err;

            const auto path = (folder / "out.efc").string();
            for (const auto& line : CoefficientLines(Contents(path))) {
                // Each value is written with a fraction, so each line must show this locale's
                // separator and not the other's.
                EXPECT_NE(line.find(locale.separator), std::string::npos) << line;
                EXPECT_EQ(line.find(locale.other), std::string::npos) << line;
            }
            // The comparison is of bits because == would take -0.0 for 0.0, and the list holds a
            // -0.0.
            ExpectSameBits(ReadEfcCoefficients(path, locale.separator), Tricky);
            // Made for one locale, the file is no efc file in the other.
            EXPECT_THROW(ReadEfcCoefficients(path, locale.other), PlatformError);
        }
    }
}

}  // namespace
}  // namespace qsplot
