/*
 * Turns program arguments into named options and operands in one left-to-right pass that stops at
 * the first usage error. Both long and short forms are looked up through Find and recorded under
 * the long name, so Has needs only that spelling. The recorded names are views of the table's
 * text, which must outlive the result.
 */
#include "core/command_line.h"

#include <algorithm>
#include <optional>

namespace qsplot {

bool SplitCommandLine::Has(std::string_view longName) const
{
    return std::ranges::any_of(options, [longName](const auto& option) { return option.first == longName; });
}

namespace {

const CommandLineOption* Find(std::span<const CommandLineOption> options, auto matches)
{
    const auto found = std::ranges::find_if(options, matches);
    return found == options.end() ? nullptr : &*found;
}

}  // namespace

std::variant<SplitCommandLine, UsageError> SplitArguments(std::span<const std::string> arguments,
                                                          std::span<const CommandLineOption> options)
{
    SplitCommandLine split;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The size test also keeps an empty argument from reaching the tests for dashes; it
        // becomes an operand.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            split.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const bool isLong = argument.starts_with("--");
        std::size_t at = isLong ? 2 : 1;
        // A long option ends this loop in one round; short ones advance letter by letter, so "-dh"
        // looks up d, then h.
        while (at < argument.size()) {
            const CommandLineOption* option = nullptr;
            std::optional<std::string> value;
            if (isLong) {
                const auto equals = argument.find('=', at);
                // In "--name=value" equals is 6, giving 6 - 2 = 4 characters; without "=" the huge
                // count makes substr take the rest.
                const std::string_view name = std::string_view(argument).substr(at, equals - at);
                option = Find(options, [name](const CommandLineOption& o) { return o.longName == name; });
                if (equals != std::string::npos) value = argument.substr(equals + 1);
                at = argument.size();
            } else {
                const char name = argument[at++];
                // Options without a short name hold '\0', which must not match a NUL byte in the
                // argument.
                option = Find(options, [name](const CommandLineOption& o) { return o.shortName != '\0' && o.shortName == name; });
                if (option && !option->valueName.empty() && at < argument.size()) {
                    value = argument.substr(at);
                    at = argument.size();
                }
            }
            if (!option) return UsageError{"unknown option '" + argument + "'"};
            if (option->valueName.empty()) {
                // "--name=" counts as a value too, though an empty one.
                if (value) return UsageError{"option '" + argument + "' takes no value"};
                split.options.emplace_back(option->longName, "");
                continue;
            }
            if (!value) {
                // The next argument is consumed whatever it looks like, even "--" or another
                // option.
                if (++i == arguments.size()) return UsageError{"option '" + argument + "' needs a value"};
                value = arguments[i];
            }
            split.options.emplace_back(option->longName, *value);
        }
    }
    return split;
}

}  // namespace qsplot
