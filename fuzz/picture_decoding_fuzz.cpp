// The decoders of --onto over any bytes: the first byte picks the bitmap or the PNG reader, the
// rest is the file. A small grid lets mutated files reach every step to the last pixel.

#include "chart/bitmap_decoding.h"
#include "chart/png_decoding.h"
#include "fuzz_check.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    // The file alone in a buffer of its own size, so that any read beyond it is caught.
    const std::size_t length = size - 1;
    const auto file = std::make_unique<std::uint8_t[]>(length);
    std::copy(data + 1, data + size, file.get());
    const std::span<const std::uint8_t> bytes(file.get(), length);

    constexpr int Width = 5, Height = 3;  // an odd width: bitmap rows are padded
    std::vector<std::uint32_t> pixels(Width * Height, 0);
    const qsplot::PixelGrid grid{pixels, Width, Height};
    const auto refusal = data[0] % 2 == 0 ? qsplot::DecodeChartBitmap(bytes, grid) : qsplot::DecodeChartPng(bytes, grid);
    FUZZ_CHECK(!refusal || (!refusal->empty() && refusal->find('\n') == std::string::npos));
    for (const std::uint32_t pixel : pixels) FUZZ_CHECK(refusal || pixel >> 24 == 0xFF);
    return 0;
}
