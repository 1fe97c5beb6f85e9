#pragma once

#include "core/efc_header.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace qsplot::testing {

// Writes `stages` efc files of `taps` random coefficients each (c(n) in (-1, 1) / (n + 1)) into
// `folder` and returns their paths, stage 1 first. The same seed writes the same bytes on any
// machine: the coefficients come from the raw 32-bit outputs of mt19937, printed to 21 digits.
inline std::vector<std::string> WriteRandomCascade(const std::filesystem::path& folder, unsigned seed, int stages, int taps)
{
    std::mt19937 random(seed);
    std::vector<std::string> paths;
    for (int s = 0; s < stages; ++s) {
        const auto path = folder / ("random" + std::to_string(seed) + "_" + std::to_string(s + 1) + ".efc");
        std::ofstream out(path, std::ios::binary);
        out << EfcHeaderText({"random", std::to_string(2 * (taps - 1)), "zero", "-", std::to_string(taps), "", ""});
        for (int n = 0; n < taps; ++n) {
            const double unit = static_cast<double>(random()) / 4294967296.0 * 2.0 - 1.0;
            char text[64];
            std::snprintf(text, sizeof text, "%.20e\n", unit / (n + 1));
            out << text;
        }
        paths.push_back(path.string());
    }
    return paths;
}

}  // namespace qsplot::testing
