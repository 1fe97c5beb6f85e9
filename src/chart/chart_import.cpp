#include "chart/chart_import.h"

#include "chart/bitmap_decoding.h"
#include "chart/png_decoding.h"
#include "core/file_descriptor.h"

#include <QImage>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <new>
#include <system_error>
#include <unistd.h>
#include <variant>
#include <vector>

namespace qsplot {

namespace {

// Far more than any chart qsplot writes (a bitmap is 3780054 bytes), so that no file is read
// without end.
constexpr std::size_t LargestPicture = 16 << 20;

PictureRefusal Unreadable(int error) { return {true, "cannot be read: " + std::system_category().message(error)}; }

// The whole file, or why it could not be read.
std::variant<std::vector<std::uint8_t>, PictureRefusal> ReadPictureFile(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) return Unreadable(errno);
    // Room for a regular file as it stands, and one byte to see it end; more only as it grows.
    struct stat status {};
    const bool sized = ::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode);
    std::vector<std::uint8_t> bytes(sized ? std::min<std::size_t>(static_cast<std::size_t>(status.st_size), LargestPicture) + 1
                                          : std::size_t{1} << 16);
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > LargestPicture) return PictureRefusal{false, "is larger than any chart qsplot writes"};
            bytes.resize(length * 2);
        }
        const ssize_t n = ::read(file.Get(), bytes.data() + length, bytes.size() - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Unreadable(errno);
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

std::optional<PictureRefusal> LoadChartPicture(ChartPicture& picture, const std::string& path)
{
    auto read = ReadPictureFile(path);
    if (auto* refusal = std::get_if<PictureRefusal>(&read)) return *refusal;
    const auto& file = std::get<std::vector<std::uint8_t>>(read);
    const bool bitmap = LooksLikeBitmap(file);
    if (!bitmap && !LooksLikePng(file)) return PictureRefusal{false, "is neither a BMP nor a PNG picture"};

    QImage image(ChartRaster::Width, ChartRaster::Height, QImage::Format_RGB32);
    if (image.isNull()) throw std::bad_alloc();
    const PixelGrid grid{{reinterpret_cast<std::uint32_t*>(image.bits()), static_cast<std::size_t>(image.width()) * image.height()},
                         image.width(),
                         image.height()};
    if (auto reason = bitmap ? DecodeChartBitmap(file, grid) : DecodeChartPng(file, grid)) {
        return PictureRefusal{false, *reason};
    }
    picture.Raster().CopyFrom(image);
    return std::nullopt;
}

}  // namespace qsplot
