/*
 * Decodes a .npy file into long double taps. ReadNpyTaps finds the header's length from the format
 * version, ParseHeader reads the dictionary through a Literal cursor, and the element type and
 * shape it yields say how many bytes of data must follow. The count is bounded and the size
 * matched before an element is read, so ElementValue stays inside the bytes given. NaN and
 * infinite elements pass through here; ConvertToHalfList refuses them.
 */
#include "efc/npy_taps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <cstdint>
#include <cstring>
#include <optional>

namespace qsplot {

namespace {

static_assert(std::endian::native == std::endian::little, "NumPy's '=' and '<' orders are read as this machine's");
static_assert(sizeof(long double) == 16 && std::numeric_limits<long double>::digits == 64,
              "NumPy's 'f16' is read as the x87 80-bit format, which long double is here");

// The header's dictionary as NumPy writes it. Its 'fortran_order' needs no keeping: a
// one-dimensional array, a column and a row hold their values in the same order either way.
struct NpyHeader {
    std::string descr;
    std::vector<std::uint64_t> shape;
};

// A cursor over the Python literal of the header: strings, True and False, tuples of
// integers, and a dictionary of them.
class Literal {
public:
    explicit Literal(std::string_view text) : text_(text) {}

    // Moves the cursor only on a match, so callers can use it to test for a character and try
    // another.
    bool Accept(char c)
    {
        SkipSpaces();
        if (at_ == text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool AtEnd()
    {
        SkipSpaces();
        return at_ == text_.size();
    }
    std::optional<std::string> String()
    {
        SkipSpaces();
        if (at_ == text_.size() || (text_[at_] != '\'' && text_[at_] != '"')) return std::nullopt;
        const char quote = text_[at_];
        // The string ends at the next quote of the same kind; a backslash has no special meaning.
        const auto end = text_.find(quote, at_ + 1);
        if (end == std::string_view::npos) return std::nullopt;
        std::string value(text_.substr(at_ + 1, end - at_ - 1));
        at_ = end + 1;
        return value;
    }
    std::optional<bool> Boolean()
    {
        for (const auto& [word, value] : {std::pair{std::string_view("True"), true}, {std::string_view("False"), false}}) {
            SkipSpaces();
            // Matches only the start of the text: what follows the word is left for the caller's
            // next Accept to judge.
            if (text_.substr(at_).starts_with(word)) {
                at_ += word.size();
                return value;
            }
        }
        return std::nullopt;
    }
    // "()", "(31,)", "(31, 1)".
    std::optional<std::vector<std::uint64_t>> Tuple()
    {
        if (!Accept('(')) return std::nullopt;
        std::vector<std::uint64_t> values;
        while (!Accept(')')) {
            const auto value = Integer();
            if (!value) return std::nullopt;
            values.push_back(*value);
            // Without a comma the tuple must close here, so "(31, 1)" ends on this line, while
            // "(31,)" takes its comma and ends at the loop's test.
            if (!Accept(',')) return Accept(')') ? std::optional(values) : std::nullopt;
        }
        return values;
    }

private:
    void SkipSpaces()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) ++at_;
    }
    std::optional<std::uint64_t> Integer()
    {
        SkipSpaces();
        std::uint64_t value = 0;
        const auto start = at_;
        for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; ++at_) {
            const auto digit = static_cast<std::uint64_t>(text_[at_] - '0');
            // Refuses a number before it can overflow. At 1844674407370955161 a further digit 5
            // gives exactly UINT64_MAX and passes; a 6 lowers the bound by one and is refused.
            if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
        }
        if (at_ < text_.size() && text_[at_] == 'L') ++at_;  // as Python 2 wrote long integers
        return at_ == start ? std::nullopt : std::optional(value);
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The header, or what is wrong with it.
std::variant<NpyHeader, std::string> ParseHeader(std::string_view text)
{
    Literal literal(text);
    NpyHeader header;
    std::array<bool, 3> seen{};  // descr, fortran_order, shape
    const std::string unread = "its header is no dictionary of 'descr', 'fortran_order' and 'shape'";
    if (!literal.Accept('{')) return unread;
    // This test also ends a dictionary whose last entry is followed by a comma, as in "'shape':
    // (31,), }".
    while (!literal.Accept('}')) {
        const auto key = literal.String();
        if (!key || !literal.Accept(':')) return unread;
        if (*key == "descr") {
            const auto descr = literal.String();
            // NumPy describes a structured type by a list of fields, so no string follows the key.
            if (!descr) return "it holds a structured array, not a list of numbers";
            header.descr = *descr;
            seen[0] = true;
        } else if (*key == "fortran_order") {
            if (!literal.Boolean()) return unread;
            seen[1] = true;
        } else if (*key == "shape") {
            auto shape = literal.Tuple();
            if (!shape) return unread;
            // A key given twice is no error; the later value replaces the earlier.
            header.shape = std::move(*shape);
            seen[2] = true;
        } else {
            return unread;
        }
        if (!literal.Accept(',')) {
            if (!literal.Accept('}')) return unread;
            break;
        }
    }
    // AtEnd skips the spaces and the newline that pad a header. A key that did not appear leaves
    // its flag false, so an empty dictionary is refused here.
    if (!literal.AtEnd() || !std::ranges::all_of(seen, std::identity{})) return unread;
    return header;
}

struct ElementType {
    char kind;         // 'f' floating point, 'i' signed or 'u' unsigned integer
    std::size_t size;  // bytes
    bool bigEndian;
};

std::optional<ElementType> ElementTypeOf(std::string_view descr)
{
    // A type is an order, a kind and a size, as in "<f8": hence at least three characters.
    if (descr.size() < 3 || std::string_view("<>|=").find(descr[0]) == std::string_view::npos) return std::nullopt;
    const std::string_view size = descr.substr(2);
    // At most two digits, and at least one by the length test above, so std::stoi neither throws
    // nor overflows. The suffix of a type such as "<M8[ns]" fails the digit test.
    if (!std::ranges::all_of(size, [](char c) { return c >= '0' && c <= '9'; }) || size.size() > 2) return std::nullopt;
    const ElementType type{descr[1], static_cast<std::size_t>(std::stoi(std::string(size))), descr[0] == '>'};
    const bool known = type.kind == 'f' ? type.size == 4 || type.size == 8 || type.size == 16
                       : type.kind == 'i' || type.kind == 'u'
                           ? type.size == 1 || type.size == 2 || type.size == 4 || type.size == 8
                           : false;
    // '|' means that byte order does not apply, which holds only for single bytes: "|u1" is taken,
    // "|f8" is not.
    if (!known || (descr[0] == '|' && type.size != 1)) return std::nullopt;
    return type;
}

// "float64", "longdouble", "int16", "uint8", as NumPy names them.
std::string TypeName(const ElementType& type)
{
    const std::string bits = std::to_string(8 * type.size);
    if (type.kind == 'f') return type.size == 16 ? "longdouble" : "float" + bits;
    return (type.kind == 'i' ? "int" : "uint") + bits;
}

// The x87 format has an explicit integer bit: set with a nonzero exponent, clear with a zero
// one (a zero or a subnormal). The other patterns are none the x87 writes, and would not read
// back from their digits as the same bits.
bool IsExtendedEncoding(const std::array<unsigned char, 16>& bytes)
{
    // The 15-bit exponent is byte 8 and the low seven bits of byte 9; the mask drops the sign.
    const bool exponentZero = bytes[8] == 0 && (bytes[9] & 0x7F) == 0;
    const bool integerBit = (bytes[7] & 0x80) != 0;
    // For 1.0 the exponent is 0x3FFF and the integer bit is set, so the two flags differ and the
    // value is taken.
    return exponentZero != integerBit;
}

template <typename Real>
long double FloatingValue(const std::array<unsigned char, 16>& bytes)
{
    Real value;
    // Copying the bytes avoids reading them through a pointer of another type, which would be
    // undefined.
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// The element's value, or nothing for a bit pattern that is no x87 value.
std::optional<long double> ElementValue(const char* data, const ElementType& type)
{
    std::array<unsigned char, 16> bytes{};
    std::memcpy(bytes.data(), data, type.size);
    // Only the bytes of the element are reversed; from here on the lowest byte comes first.
    if (type.bigEndian) std::reverse(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(type.size));
    if (type.kind == 'f') {
        if (type.size == 4) return FloatingValue<float>(bytes);
        if (type.size == 8) return FloatingValue<double>(bytes);
        if (!IsExtendedEncoding(bytes)) return std::nullopt;
        return FloatingValue<long double>(bytes);
    }
    std::uint64_t bits = 0;
    // Builds the integer from its highest byte down: bytes 0x34, 0x12 give 0x1234. The 64-bit
    // mantissa of long double holds every such integer exactly.
    for (std::size_t i = type.size; i-- > 0;) bits = bits << 8 | bytes[i];
    if (type.kind == 'u' || type.size == 8) {
        return type.kind == 'u' ? static_cast<long double>(bits) : static_cast<long double>(static_cast<std::int64_t>(bits));
    }
    const unsigned shift = static_cast<unsigned>(64 - 8 * type.size);  // sign-extends the narrower ones
    // The left shift brings the sign bit to the top and the signed right shift copies it down: for
    // the one byte 0xFE, a shift of 56 each way gives -2.
    return static_cast<long double>(static_cast<std::int64_t>(bits << shift) >> shift);
}

std::string ShapeText(const std::vector<std::uint64_t>& shape)
{
    std::string text = "(";
    for (const auto dimension : shape) text += std::to_string(dimension) + (shape.size() == 1 ? "," : ", ");
    // Drops the last ", ": shape 3, 4 has become "(3, 4, " and ends as "(3, 4)". A single
    // dimension keeps its comma, "(31,)", as Python writes it.
    if (shape.size() > 1) text.resize(text.size() - 2);
    return text + ")";
}

// The number of values of a one-dimensional array, or of one column or one row.
std::optional<std::uint64_t> ListLength(const std::vector<std::uint64_t>& shape)
{
    if (shape.size() == 1) return shape[0];
    // One factor is 1, so the product cannot overflow whatever the header claims.
    if (shape.size() == 2 && (shape[0] == 1 || shape[1] == 1)) return shape[0] * shape[1];
    return std::nullopt;
}

}  // namespace

TapReading ReadNpyTaps(std::string_view bytes, const std::string& name)
{
    const auto refuse = [&name](const std::string& why) { return Refusal{name + ": " + why}; };
    // Ten bytes are the least a file can have: 6 of magic, 2 of version and the 2-byte header
    // length of version 1.
    if (!bytes.starts_with(NpyMagic) || bytes.size() < NpyMagic.size() + 4) return refuse("not a NumPy .npy file");
    const auto major = static_cast<unsigned char>(bytes[6]);
    if (major < 1 || major > 3) return refuse("a NumPy file of format version " + std::to_string(major) + ", which is not read");
    // Versions 2 and 3 have a 4-byte length, which puts the header at byte 12 rather than 10 and
    // calls for the second size test below.
    const std::size_t lengthBytes = major == 1 ? 2 : 4;
    const std::size_t start = NpyMagic.size() + 2 + lengthBytes;
    if (bytes.size() < start) return refuse("not a NumPy .npy file");
    std::size_t headerLength = 0;
    // The length is stored lowest byte first, so it is gathered from its last byte back.
    for (std::size_t i = lengthBytes; i-- > 0;) headerLength = headerLength << 8 | static_cast<unsigned char>(bytes[8 + i]);
    // Subtracting is sound because the file holds at least start bytes; adding start to the length
    // could overflow where size_t is 32 bits.
    if (bytes.size() - start < headerLength) return refuse("the file ends inside its header");

    const auto parsed = ParseHeader(bytes.substr(start, headerLength));
    if (const auto* why = std::get_if<std::string>(&parsed)) return refuse(*why);
    const auto& header = std::get<NpyHeader>(parsed);
    const auto type = ElementTypeOf(header.descr);
    if (!type) return refuse("its elements, '" + header.descr + "', are not numbers this tool reads (float32, float64, longdouble or integers of 1 to 8 bytes)");
    const auto length = ListLength(header.shape);
    if (!length) {
        return refuse("an array of shape " + ShapeText(header.shape) + ": the taps must be one-dimensional, one column or one row");
    }
    // Must come before the multiplication below: the header can claim any 64-bit count, and this
    // bound keeps the size in bytes from overflowing.
    if (*length > MaxInputValues) return TooManyValues(name);

    const auto data = bytes.substr(start + headerLength);
    const std::size_t expected = static_cast<std::size_t>(*length) * type->size;
    // Both a short file and one with bytes left over are refused. Shape (31,) of "<f8" needs
    // exactly 31 * 8 = 248 bytes.
    if (data.size() != expected) {
        return refuse("its shape " + ShapeText(header.shape) + " needs " + std::to_string(expected) + " bytes of " +
                      TypeName(*type) + " values, and " + std::to_string(data.size()) + " follow the header");
    }
    InputTaps taps{{}, "a NumPy " + TypeName(*type) + " array"};
    for (std::size_t i = 0; i < *length; ++i) {
        const auto value = ElementValue(data.data() + i * type->size, *type);
        if (!value) return refuse("element " + std::to_string(i) + " is no valid x87 extended value");
        taps.values.push_back(*value);
    }
    return taps;
}

}  // namespace qsplot
