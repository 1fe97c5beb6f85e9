/*
 * Reads a picture file whole into memory, recognises its format from its leading bytes rather than
 * its name, and decodes it into a scratch image. The chart's raster is touched in the last step,
 * after reading and decoding have both succeeded, so any refusal on the way leaves it as it was.
 */
#include "chart/chart_import.h"

#include "chart/bitmap_decoding.h"
#include "chart/png_decoding.h"
#include "core/file_descriptor.h"
#include "core/whole_file.h"

#include <QImage>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <span>
#include <system_error>
#include <variant>

namespace qsplot {

namespace {

// Far more than any chart qsplot writes (a bitmap is 3780054 bytes), so that no file is read
// without end.
constexpr std::size_t LargestPicture = 16 << 20;

PictureRefusal Unreadable(int error) { return {true, "cannot be read: " + std::system_category().message(error)}; }

// The whole file, or why it could not be read.
std::variant<std::string, PictureRefusal> ReadPictureFile(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) return Unreadable(errno);
    auto read = ReadWholeFile(file.Get(), LargestPicture);
    if (const int* error = std::get_if<int>(&read)) return Unreadable(*error);
    // The file itself was readable, so this counts as a picture qsplot does not write.
    if (std::holds_alternative<FileTooLarge>(read)) return PictureRefusal{false, "is larger than any chart qsplot writes"};
    return std::get<std::string>(std::move(read));
}

}  // namespace

std::optional<PictureRefusal> LoadChartPicture(ChartPicture& picture, const std::string& path)
{
    auto read = ReadPictureFile(path);
    if (auto* refusal = std::get_if<PictureRefusal>(&read)) return *refusal;
    // The span below views these bytes in place, so `read` has to live until decoding is done.
    const std::string& bytes = std::get<std::string>(read);
    const std::span file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const bool bitmap = LooksLikeBitmap(file);
    if (!bitmap && !LooksLikePng(file)) return PictureRefusal{false, "is neither a BMP nor a PNG picture"};

    QImage image(ChartRaster::Width, ChartRaster::Height, QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    // The grid takes the rows as gapless, which holds for 32-bit pixels: a row is 1800 * 4 = 7200
    // bytes and needs no padding.
    const PixelGrid grid{{reinterpret_cast<std::uint32_t*>(image.bits()), static_cast<std::size_t>(image.width()) * image.height()},
                         image.width(),
                         image.height()};
    if (auto reason = bitmap ? DecodeChartBitmap(file, grid) : DecodeChartPng(file, grid)) {
        return PictureRefusal{false, *reason};
    }
    // A picture without a raster gets one here, not before, so a refused file does not create it.
    picture.Raster().CopyFrom(image);
    return std::nullopt;
}

}  // namespace qsplot
