#include "chart/font_face_name.h"

#include <QByteArray>
#include <QStringDecoder>

namespace qsplot {

namespace {

// The name table: format, record count and the offset of its string storage, then records of
// platform, encoding, language, name id, length and offset, all big-endian 16-bit fields.
constexpr qsizetype HeaderBytes = 6;
constexpr qsizetype RecordBytes = 12;
constexpr int PostScriptNameId = 6;
constexpr int UnicodePlatform = 0;
constexpr int MacintoshPlatform = 1;
constexpr int WindowsPlatform = 3;

// The 16-bit field at `at`, or -1 past the end of the table.
int Field(const QByteArray& table, qsizetype at)
{
    if (at < 0 || at + 2 > table.size()) return -1;
    return static_cast<unsigned char>(table[at]) << 8 | static_cast<unsigned char>(table[at + 1]);
}

}  // namespace

QString PostScriptName(const QRawFont& face)
{
    const QByteArray table = face.fontTable("name");
    const int count = Field(table, 2);
    const int storage = Field(table, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = HeaderBytes + RecordBytes * i;
        const int platform = Field(table, record);
        const int length = Field(table, record + 8);
        const int offset = Field(table, record + 10);
        if (Field(table, record + 6) != PostScriptNameId || length < 0 || offset < 0) continue;
        const qsizetype start = qsizetype{storage} + offset;
        if (start + length > table.size()) continue;
        const QByteArray text = table.mid(start, length);
        // Macintosh names are single bytes; Unicode and Windows names are UTF-16, big-endian.
        if (platform == MacintoshPlatform) return QString::fromLatin1(text);
        if (platform == UnicodePlatform || platform == WindowsPlatform) {
            return QStringDecoder(QStringDecoder::Utf16BE).decode(text);
        }
    }
    return {};
}

}  // namespace qsplot
