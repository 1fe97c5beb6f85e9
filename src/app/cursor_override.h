#pragma once

#include <Qt>

namespace qsplot {

// One cursor over the whole application while this lives; overrides nest, so a box shown
// during a drawing can show the arrow and give the busy cursor back when it closes.
class CursorOverride {
public:
    explicit CursorOverride(Qt::CursorShape shape);
    ~CursorOverride();
    CursorOverride(const CursorOverride&) = delete;
    CursorOverride& operator=(const CursorOverride&) = delete;
};

}  // namespace qsplot
