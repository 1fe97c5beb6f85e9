/*
 * Picks the picture format from a name's extension and recognises the names of stage files, both
 * regardless of case.
 */
#include "render/picture_output.h"

#include "core/ascii_case.h"
#include "core/file_path.h"

namespace qsplot {

std::optional<PictureFormat> PictureFormatOf(const std::string& path)
{
    const std::string_view name = FileNameOf(path);
    const auto dot = name.rfind('.');
    // A leading dot starts no extension, so ".png" alone means a bitmap, while "a." has an empty
    // extension and gets no format.
    if (dot == std::string_view::npos || dot == 0) return PictureFormat::Bitmap;
    const std::string extension = AsciiLowercase(name.substr(dot + 1));
    if (extension == "bmp") return PictureFormat::Bitmap;
    if (extension == "png") return PictureFormat::Png;
    return std::nullopt;
}

bool HasStageFileExtension(const std::string& path) { return HasExtensionInAnyCase(path, ".efc"); }

}  // namespace qsplot
