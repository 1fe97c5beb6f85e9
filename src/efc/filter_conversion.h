#pragma once

#include "efc/efc_options.h"

#include <functional>
#include <string>

namespace qsplot {

// Where qsplot-efc's messages go, one line each, as they stand.
using MessageSink = std::function<void(const std::string&)>;

// Converts the input of `options` into its efc file, the coefficients written with
// `decimalSeparator` as the point, and returns the exit status: ExitDone once the output is
// written; ExitRefused for an input that is no filter qsplot draws; ExitPlatformError when
// reading the input or writing the output fails; ExitUsage for an output that is the input
// file (through links). Each refusal and error is one message; on every one nothing is
// written and an existing output keeps what it held.
int ConvertFilter(const EfcOptions& options, char decimalSeparator, const MessageSink& messages);

}  // namespace qsplot
