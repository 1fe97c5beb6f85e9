#pragma once

#include "drawing/efc_reader.h"
#include "drawing/stage_file.h"
#include "drawing/stage_filter.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace qsplot::testing {

// The bundled example cascade, stage 1 first, as the file names under QSPLOT_EXAMPLES_DIR.
inline const char* const ExampleFiles[] = {"hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"};

// The example stages as the draw command reads them, none flat.
inline std::vector<StageFilter> ReadExampleFilters(const std::filesystem::path& folder)
{
    std::vector<StageFile> files;
    files.reserve(std::size(ExampleFiles));
    for (const char* name : ExampleFiles) files.emplace_back((folder / name).string());
    std::vector<LineReader> readers(files.begin(), files.end());
    const bool flat[4] = {};
    auto reading = ReadStageFilters(readers, flat, '.');
    return std::get<std::vector<StageFilter>>(std::move(reading));
}

}  // namespace qsplot::testing
