#pragma once

#include "drawing/line_reader.h"
#include "drawing/stage_filter.h"

#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace qsplot {

// Why the stage files of a drawing were not accepted.
enum class StageRefusal {
    NotEvenOrderZeroPhase,  // some stage has an odd order or a phase other than "zero"
    TooManyCoefficients,    // some stage gives more coefficients than a StageFilter holds
};

std::string_view RefusalMessage(StageRefusal refusal);

// One StageFilter per stage in use, stage 1 first, or the refusal.
using StageReading = std::variant<std::vector<StageFilter>, StageRefusal>;

// Reads the efc files of the stages in use, open and unread, stage 1 first. The header is
// read across the files line by line (line 1 of every stage, then line 2, ...), so the first
// fault in this order is the one reported: an order that is no integer, then the refusal of
// odd orders and wrong phases, then a count that is no integer, then the 2001 limit, then a
// coefficient line that is no number. Coefficients are then read file after file, and the
// stages whose `flat` flag is set are made flat. Reading and number errors throw
// PlatformError; the caller closes the files in every case.
StageReading ReadStageFilters(std::span<LineReader> files, std::span<const bool> flat,
                              char decimalSeparator);

}  // namespace qsplot
