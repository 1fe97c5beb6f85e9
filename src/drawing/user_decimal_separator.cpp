/*
 * Asks a temporary locale object, built from the environment, for its radix character, with a
 * point as the fallback.
 */
#include "drawing/user_decimal_separator.h"

#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <type_traits>

namespace qsplot {

namespace {

struct LocaleDeleter {
    void operator()(std::remove_pointer_t<locale_t>* locale) const { freelocale(locale); }
};

}  // namespace

char UserDecimalSeparator()
{
    const std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleDeleter> user(
        newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr)));
    if (!user) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user.get());
    // A multibyte radix has a nonzero second byte and fails here.
    const bool singleByte = radix != nullptr && radix[0] != '\0' && radix[1] == '\0';
    return singleByte ? radix[0] : '.';
}

}  // namespace qsplot
