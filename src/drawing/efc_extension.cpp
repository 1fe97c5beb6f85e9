/*
 * Tests the text after the file name's first dot, so "a.b.efc" fails: its extension is "b.efc".
 */
#include "drawing/efc_extension.h"

#include "core/file_path.h"
#include "drawing/text_after_separator.h"

namespace qsplot {

bool HasEfcExtension(const std::string& path)
{
    const std::string_view name = FileNameOf(path);
    return name.find('.') != std::string_view::npos && TextAfterSeparator(name, '.') == "efc";
}

}  // namespace qsplot
