// The bundled example cascade: what its design program writes, and a response worth showing.

#include "drawing/cascade_response.h"
#include "support/example_filters.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qsplot {
namespace {

namespace fs = std::filesystem;
using testing::Contents;

using testing::ExampleFiles;

TEST(Examples, AreWhatTheirDesignProgramWrites)
{
    const testing::TempFolder folder;
    const auto command = std::string(QSPLOT_DESIGN_EXAMPLES) + " '" + folder.Path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : ExampleFiles) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Contents(folder / name), Contents(fs::path(QSPLOT_EXAMPLES_DIR) / name));
    }
}

// The x16 interpolation chart: flat signal band up to 0.42 fs and its mirror below 16 fs,
// every image in between far below -100 dB.
TEST(Examples, X16CascadeIsFlatInTheBandAndRejectsEveryImage)
{
    const auto stages = testing::ReadExampleFilters(QSPLOT_EXAMPLES_DIR);
    ASSERT_EQ(stages.size(), 4u);
    const CascadeResponse response(0, ProfileOf(0), stages);
    double passbandDb = 0;  // largest deviation from 0 dB
    double stopbandDb = -400;
    for (std::int32_t k = 0; k <= response.LastSampleIndex(); ++k) {
        const double f = k / 4000.0;
        const double distanceToBand = std::min(f, 16 - f);
        long double product = 1;
        for (int s = 0; s < 4; ++s) product *= StageAmplitude(stages[s], ClockDivisor(ProfileOf(0), 0, s + 1), k);
        const double db = 20 * std::log10(std::max(static_cast<double>(std::fabs(product)), 1e-20));
        if (distanceToBand <= 0.42) passbandDb = std::max(passbandDb, std::fabs(db));
        if (distanceToBand >= 0.58) stopbandDb = std::max(stopbandDb, db);
    }
    EXPECT_LT(passbandDb, 0.001);
    EXPECT_LT(stopbandDb, -120);
    std::cout << "pass band within " << passbandDb << " dB, stop band at most " << stopbandDb << " dB\n";
}

}  // namespace
}  // namespace qsplot
