// ReadStageFilters over one to four stage files held in memory. The first byte gives the
// number of stages (bits 0-1), their flat flags (bits 2-5) and how the files are handed out
// (bits 6-7: whole, or a few bytes a read); bit 0 of the second byte picks the decimal separator
// (point or comma); the rest is split into the files at each "\xFF\xFE".

#include "core/platform_error.h"
#include "drawing/efc_reader.h"
#include "fuzz_check.h"
#include "support/memory_byte_source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SplitFiles(std::string_view rest, std::size_t stages)
{
    std::vector<std::string> files;
    for (std::size_t s = 0; s + 1 < stages; ++s) {
        const auto marker = rest.find("\xFF\xFE");
        files.emplace_back(rest.substr(0, marker));
        rest = marker == std::string_view::npos ? std::string_view{} : rest.substr(marker + 2);
    }
    files.emplace_back(rest);
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::size_t stages = 1 + (data[0] & 3);
    const std::size_t chunk = (data[0] >> 6) == 0 ? 1 << 16 : (data[0] >> 6);
    bool flat[4];
    for (std::size_t s = 0; s < 4; ++s) flat[s] = (data[0] >> (2 + s)) & 1;

    const char separator = (data[1] & 1) ? ',' : '.';
    const auto files = SplitFiles(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), stages);
    std::vector<std::unique_ptr<qsplot::testing::MemoryByteSource>> sources;
    std::vector<qsplot::LineReader> readers;
    for (const auto& file : files) {
        sources.push_back(std::make_unique<qsplot::testing::MemoryByteSource>(file, chunk));
        readers.emplace_back(*sources.back());
    }

    try {
        const auto reading = qsplot::ReadStageFilters(readers, std::span(flat, stages), separator);
        if (const auto* filters = std::get_if<std::vector<qsplot::StageFilter>>(&reading)) {
            FUZZ_CHECK(filters->size() == stages);
            for (std::size_t s = 0; s < stages; ++s) {
                const auto& filter = (*filters)[s];
                FUZZ_CHECK(filter.count <= qsplot::StageFilter::Capacity);
                FUZZ_CHECK(!flat[s] || (filter.count == 0 && filter.coefficients[0] == 1.0L));
            }
        }
    } catch (const qsplot::PlatformError& error) {
        FUZZ_CHECK(IsNumberError(error.message()));
    }
    return 0;
}
