#pragma once

#include <string>

namespace qsplot {

// A hidden name that exists, or is about to, while an output is put in place; a signal that
// ends the program removes it first (see GuardOutputAgainstSignals). One at a time.
class PendingName {
public:
    PendingName(int folder, const std::string& name);  // `folder` must stay open while this lives
    ~PendingName();
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;
};

// For the whole run: every signal that would end the program by default first removes the
// pending name, then ends it as it would have; SIGXFSZ and SIGPIPE are ignored, so that writes
// report EFBIG and EPIPE. Signals the program was started ignoring stay ignored.
void GuardOutputAgainstSignals();

}  // namespace qsplot
