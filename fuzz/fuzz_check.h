#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// A property every input must keep; a broken one is a crash the fuzzer reports.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);      \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// Whether `message` is one of the number errors: a quoted text and the fixed sentence.
inline bool IsNumberError(std::string_view message)
{
    for (const std::string_view sentence : {"' は整数ではありません", "' は浮動小数点数ではありません"}) {
        if (message.starts_with("'") && message.ends_with(sentence) && message.size() > sentence.size()) return true;
    }
    return false;
}
