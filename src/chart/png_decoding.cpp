/*
 * Decodes a PNG held in memory onto a pixel grid, accepting the narrow form that a chart takes.
 * DecodeChartPng drives it: ChunkReader hands out CRC-checked chunks in file order, HeaderRefusal
 * judges the first one, Inflater gathers the image data into one buffer of filtered rows, and
 * Unfilter restores the pixels. Each step reports a refusal as text that follows the file's name,
 * and an empty optional means success; running out of memory throws instead. The grid is written
 * in the last step, and a bad filter there can leave it partly filled.
 */
#include "chart/png_decoding.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

namespace qsplot {

namespace {

constexpr std::array<std::uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t HeaderLength = 13;
constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t TrueColour = 2;  // RGB without alpha
constexpr int BytesPerPixel = 3;
constexpr std::uint32_t LongestChunk = 0x7FFFFFFF;

// The bytes 00 00 07 08 give 0x708 = 1800. Widening each byte first keeps the shift by 24 in
// unsigned arithmetic.
std::uint32_t BigEndian(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Both members view the file's bytes, so a chunk must not outlive the file's buffer.
struct Chunk {
    std::string_view type;
    std::span<const std::uint8_t> data;
};

// The chunks of a PNG in order, each checked whole against its CRC.
class ChunkReader {
public:
    // Starts just past the signature, so the file must be known to hold those 8 bytes; otherwise
    // the unsigned subtractions below would wrap.
    explicit ChunkReader(std::span<const std::uint8_t> file) : file_(file), at_(Signature.size()) {}

    // The next chunk, or why there is none (`refusal` set).
    std::optional<Chunk> Next(std::optional<std::string>& refusal)
    {
        // 12 bytes is the smallest chunk: 4 of length, 4 of type and 4 of CRC around no data.
        if (file_.size() - at_ < 12) {
            refusal = "is cut short: it ends before its last chunk";
            return std::nullopt;
        }
        const std::uint8_t* start = file_.data() + at_;
        const std::uint32_t length = BigEndian(start);
        // The length is compared with what remains instead of being added to the position, so a
        // huge value cannot overflow. The check above ensures that subtracting 12 does not wrap.
        if (length > LongestChunk || file_.size() - at_ - 12 < length) {
            refusal = "is cut short: it ends inside a chunk";
            return std::nullopt;
        }
        const Chunk chunk{{reinterpret_cast<const char*>(start + 4), 4}, {start + 8, length}};
        if (!std::ranges::all_of(chunk.type, IsAsciiLetter)) {
            refusal = "is damaged: the type of a chunk is not four letters";
            return std::nullopt;
        }
        // The CRC covers the type and the data but not the length field, hence start + 4 and
        // length + 4.
        const auto crc = crc32(crc32(0, nullptr, 0), start + 4, length + 4);
        if (crc != BigEndian(start + 8 + length)) {
            refusal = "is damaged: its chunk '" + std::string(chunk.type) + "' fails its check";
            return std::nullopt;
        }
        at_ += 12 + std::size_t{length};
        return chunk;
    }
    std::size_t BytesLeft() const { return file_.size() - at_; }

private:
    std::span<const std::uint8_t> file_;
    std::size_t at_;
};

std::string ColourTypeName(std::uint8_t colourType)
{
    switch (colourType) {
    case 0: return "grey";
    case 2: return "RGB";
    case 3: return "palette";
    case 4: return "grey and alpha";
    case 6: return "RGBA";
    default: return "colour type " + std::to_string(colourType);
    }
}

std::optional<std::string> HeaderRefusal(const Chunk& header, const PixelGrid& grid)
{
    if (header.type != "IHDR" || header.data.size() != HeaderLength) return "is damaged: it does not begin with its header";
    const auto& h = header.data;
    const std::uint8_t depth = h[8], colourType = h[9], compression = h[10], filter = h[11], interlace = h[12];
    if (depth != BitDepth || colourType != TrueColour) {
        return std::string(depth == 8 ? "is an " : "is a ") + std::to_string(depth) + "-bit " + ColourTypeName(colourType) +
               " PNG; qsplot writes 8-bit RGB";
    }
    if (compression != 0 || filter != 0) return "is damaged: its header names an unknown method";
    if (interlace != 0) return "is an interlaced PNG; qsplot writes none";
    const std::uint32_t width = BigEndian(h.data()), height = BigEndian(h.data() + 4);
    // The size must equal the grid's before anything is inflated. Comparing as unsigned keeps a
    // width above the int range from turning negative, and SizeRefusal takes 64-bit values to
    // print it as it is.
    if (width != static_cast<std::uint32_t>(grid.width) || height != static_cast<std::uint32_t>(grid.height)) {
        return SizeRefusal(width, height, grid);
    }
    return std::nullopt;
}

// The image data inflated into exactly the filtered rows, each a filter byte and the pixels.
class Inflater {
public:
    // `size` is the exact inflated size, a filter byte included for each row: 700 * (1800 * 3 + 1)
    // = 3780700 bytes for a chart. The buffer never grows, since zlib writes through a pointer
    // into it.
    explicit Inflater(std::size_t size) : rows_(size)
    {
        if (inflateInit(&stream_) != Z_OK) throw std::bad_alloc();
        stream_.next_out = rows_.data();
        stream_.avail_out = static_cast<uInt>(rows_.size());
    }
    ~Inflater() { inflateEnd(&stream_); }
    // A copy would share zlib's state, which both destructors would then free, and its output
    // pointer would still lead into the other object's rows.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Called once per IDAT chunk. The chunks carry one continuous zlib stream that may be cut at
    // any byte, so stream_ keeps its state between calls. After the stream's end an empty chunk is
    // still accepted.
    std::optional<std::string> Add(std::span<const std::uint8_t> data)
    {
        if (ended_) return data.empty() ? std::nullopt : std::optional<std::string>("is damaged: its image data go on after their end");
        // zlib's next_in is not const in its default declaration, but inflate does not write to
        // its input.
        stream_.next_in = const_cast<Bytef*>(data.data());
        stream_.avail_in = static_cast<uInt>(data.size());
        while (stream_.avail_in > 0 && !ended_) {
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_MEM_ERROR) throw std::bad_alloc();
            if (result == Z_STREAM_END) {
                ended_ = true;
            } else if (result != Z_OK) {
                return "is damaged: its image data do not inflate" + (stream_.msg ? " (" + std::string(stream_.msg) + ")" : "");
            } else if (stream_.avail_out == 0) {
                return "is damaged: its image data hold more than its rows";
            }
        }
        // Input left over here follows the stream's end within the same chunk.
        if (stream_.avail_in > 0) return "is damaged: its image data go on after their end";
        return std::nullopt;
    }
    std::optional<std::string> Finish() const
    {
        // Both tests are needed: a stream can end properly with rows missing, and one that never
        // ended has not had its closing checksum verified.
        if (!ended_ || stream_.avail_out != 0) return "is damaged: its image data end before its last row";
        return std::nullopt;
    }
    std::vector<std::uint8_t>& Rows() { return rows_; }

private:
    std::vector<std::uint8_t> rows_;
    z_stream stream_{};
    bool ended_ = false;
};

// Picks whichever neighbour is nearest to left + up - upLeft, with ties going to left, then up.
// For left 50, up 60 and upLeft 50 the estimate is 60, so up is returned. The order of the ties is
// part of the PNG format, and changing it would corrupt pixels.
std::uint8_t Paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up), toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Undoes each row's filter in place and puts the pixels on the grid.
std::optional<std::string> Unfilter(std::vector<std::uint8_t>& rows, const PixelGrid& grid)
{
    const std::size_t stride = static_cast<std::size_t>(grid.width) * BytesPerPixel;
    const std::vector<std::uint8_t> zeros(stride, 0);
    // The row above the first one counts as all zeros, which spares the loop a special case.
    const std::uint8_t* previous = zeros.data();
    for (int y = 0; y < grid.height; ++y) {
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * (stride + 1);
        const std::uint8_t filter = row[0];
        std::uint8_t* pixels = row + 1;
        for (std::size_t i = 0; i < stride; ++i) {
            // The left neighbour is the same colour channel of the previous pixel, 3 bytes back,
            // and is 0 for the first pixel. Working in place is right because the filters refer to
            // restored bytes, and those to the left and above are already done.
            const int left = i >= BytesPerPixel ? pixels[i - BytesPerPixel] : 0;
            const int upLeft = i >= BytesPerPixel ? previous[i - BytesPerPixel] : 0;
            const int up = previous[i];
            switch (filter) {
            case 0: break;
            case 1: pixels[i] = static_cast<std::uint8_t>(pixels[i] + left); break;
            case 2: pixels[i] = static_cast<std::uint8_t>(pixels[i] + up); break;
            // The sum is taken as int before halving: 200 + 100 gives 150, where 8-bit arithmetic
            // would have lost the carry. The final addition wraps modulo 256, as the format
            // requires.
            case 3: pixels[i] = static_cast<std::uint8_t>(pixels[i] + (left + up) / 2); break;
            case 4: pixels[i] = static_cast<std::uint8_t>(pixels[i] + Paeth(left, up, upLeft)); break;
            default: return "is damaged: its row " + std::to_string(y) + " has the unknown filter " + std::to_string(filter);
            }
        }
        for (int x = 0; x < grid.width; ++x) grid.Set(x, y, pixels[3 * x], pixels[3 * x + 1], pixels[3 * x + 2]);
        previous = pixels;
    }
    return std::nullopt;
}

bool IsCritical(std::string_view type) { return type[0] >= 'A' && type[0] <= 'Z'; }  // its case says so

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> file)
{
    return file.size() >= Signature.size() && std::equal(Signature.begin(), Signature.end(), file.begin());
}

std::optional<std::string> DecodeChartPng(std::span<const std::uint8_t> file, const PixelGrid& grid)
{
    if (!LooksLikePng(file)) return "is not a PNG picture";
    ChunkReader chunks(file);
    std::optional<std::string> refusal;
    const auto header = chunks.Next(refusal);
    if (!header) return refusal;
    if ((refusal = HeaderRefusal(*header, grid))) return refusal;

    // Sized from the grid, which the header has just been found to match, so the file's own
    // numbers do not decide how much is allocated.
    Inflater inflater(static_cast<std::size_t>(grid.height) * (static_cast<std::size_t>(grid.width) * BytesPerPixel + 1));
    bool dataSeen = false, dataEnded = false;
    for (;;) {
        const auto chunk = chunks.Next(refusal);
        if (!chunk) return refusal;
        if (chunk->type == "IEND") break;
        if (chunk->type == "IDAT") {
            if (dataEnded) return "is damaged: its image data are split by another chunk";
            dataSeen = true;
            if ((refusal = inflater.Add(chunk->data))) return refusal;
        } else {
            // Set by the first other chunk after image data, and still false for chunks ahead of
            // them. IDAT, tEXt, IDAT is therefore refused at the second IDAT.
            dataEnded = dataSeen;
            // Ancillary chunks are skipped, as is PLTE, which in an RGB picture is merely a
            // suggested palette and does not alter the pixels.
            if (IsCritical(chunk->type) && chunk->type != "PLTE") {
                return "has the chunk '" + std::string(chunk->type) + "', which qsplot does not write";
            }
        }
    }
    if (chunks.BytesLeft() != 0) return "holds " + std::to_string(chunks.BytesLeft()) + " bytes after its end";
    // Must come before Unfilter, which reads every row and would take missing ones as zeros. A
    // file without any IDAT is refused here too, because its stream never ended.
    if ((refusal = inflater.Finish())) return refusal;
    return Unfilter(inflater.Rows(), grid);
}

}  // namespace qsplot
