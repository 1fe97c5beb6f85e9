/*
 * Checks which decimal separator UserDecimalSeparator reports as LC_ALL, LC_NUMERIC and LANG
 * change. The German locale must be built before LOCPATH points the C library at its folder, and
 * the cases run after both. Each case sets its variables through scoped objects that put the old
 * state back, so no case sees the settings of the one before.
 */
#include "drawing/user_decimal_separator.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace qsplot {
namespace {

// Restores one environment variable when it goes out of scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // Copied before setenv, which may invalidate getenv's pointer. An empty old_ means the
        // variable was unset, and the destructor unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A German locale (decimal comma) is compiled into a private folder, so the test needs no
// locale installed on the machine.
TEST(UserDecimalSeparator, FollowsTheNumericLocaleOfTheEnvironment)
{
    const testing::TempFolder locales;
    const auto command =
        "localedef -c -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    std::system(command.c_str());
    ASSERT_TRUE(std::filesystem::exists(locales / "de_DE.UTF-8")) << "localedef failed";
    const ScopedEnv locpath("LOCPATH", locales.Path().c_str());
    // LC_ALL overrides LC_NUMERIC, which overrides LANG; a null unsets the variable, keeping the
    // machine's own setting out of the case.
    const struct {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        char separator;
    } cases[] = {
        {nullptr, nullptr, nullptr, '.'},
        {"C", nullptr, nullptr, '.'},
        {"de_DE.UTF-8", nullptr, nullptr, ','},
        {nullptr, "de_DE.UTF-8", "C", ','},
        {nullptr, nullptr, "de_DE.UTF-8", ','},
        {"C", "de_DE.UTF-8", nullptr, '.'},
        {"xx_YY.UTF-8", nullptr, nullptr, '.'},  // not installed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "-") + " LC_NUMERIC=" +
                     (c.lcNumeric ? c.lcNumeric : "-") + " LANG=" + (c.lang ? c.lang : "-"));
        const ScopedEnv all("LC_ALL", c.lcAll);
        const ScopedEnv numeric("LC_NUMERIC", c.lcNumeric);
        const ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(UserDecimalSeparator(), c.separator);
    }
}

}  // namespace
}  // namespace qsplot
