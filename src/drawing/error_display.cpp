/*
 * Completes error messages by their last byte, compared unsigned so that non-ASCII bytes sort
 * above ".".
 */
#include "drawing/error_display.h"

namespace qsplot {

std::string ErrorDisplayText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

}  // namespace qsplot
