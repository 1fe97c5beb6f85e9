#pragma once

#include "core/efc_header.h"

#include <string>
#include <vector>

namespace qsplot::testing {

// The text of an efc file with the usual labels; the value texts go after the ":".
inline std::string Efc(const std::string& order, const std::string& phase, const std::string& count,
                       const std::vector<std::string>& coefficients)
{
    std::string text = EfcHeaderText({"lowpass", order, phase, "-", count, "", "--"});
    for (const auto& c : coefficients) text += c + "\n";
    return text;
}

}  // namespace qsplot::testing
