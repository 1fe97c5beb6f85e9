/*
 * Picks the reader for an input from its first bytes and its file name, then hands the bytes to
 * that reader.
 */
#include "efc/input_form.h"

#include "core/ascii_case.h"
#include "efc/coe_taps.h"
#include "efc/npy_taps.h"
#include "efc/text_taps.h"

namespace qsplot {

InputForm InputFormOf(const std::string& path, std::string_view bytes)
{
    // Tested first, so bytes with the NumPy magic go to the NumPy reader even under a name ending
    // in ".coe".
    if (bytes.starts_with(NpyMagic) || HasExtensionInAnyCase(path, ".npy")) return InputForm::NumPy;
    if (HasExtensionInAnyCase(path, ".coe") || LooksLikeCoe(bytes)) return InputForm::Coe;
    return InputForm::Text;
}

TapReading ReadInputTaps(const std::string& path, std::string_view bytes, const std::string& name)
{
    switch (InputFormOf(path, bytes)) {
    case InputForm::NumPy: return ReadNpyTaps(bytes, name);
    case InputForm::Coe: return ReadCoeTaps(bytes, name);
    case InputForm::Text: break;
    }
    return ReadTextTaps(bytes, name);
}

}  // namespace qsplot
