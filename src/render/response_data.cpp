#include "render/response_data.h"

#include <cstdio>

namespace qsplot {

std::string ResponseDataText(std::span<const SampleLevel> levels)
{
    std::string text = "k\tfrequency_fs\tlevel_dB\trow\tcolumn\tfloor\n";
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const auto sample = static_cast<std::int32_t>(k);
        const SampleLevel& level = levels[k];
        char line[160];
        const int length = std::snprintf(line, sizeof line, "%d\t%.20Le\t%.20Le\t%d\t%d\t%d\n", sample,
                                         static_cast<long double>(sample) / SamplesPerFs, level.levelDb, level.row,
                                         SampleColumn(sample), level.floored ? 1 : 0);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

}  // namespace qsplot
