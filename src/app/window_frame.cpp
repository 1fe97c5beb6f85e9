/*
 * Works out where a window and its frame stand on the screen, and reports when that frame changes.
 * The placement functions are plain arithmetic on the margins they are given. The event filter
 * reads the margins from the native window handle and passes them to its callback, which can then
 * place the window again.
 */
#include "app/window_frame.h"

#include <QEvent>
#include <QWindow>

#include <algorithm>

namespace qsplot {

namespace {

QSize FrameSize(QMargins frame) { return {frame.left() + frame.right(), frame.top() + frame.bottom()}; }

// The start of a span of `length` in [first, first + room): `wanted` where it fits.
int Fit(int wanted, int length, int first, int room) { return std::clamp(wanted, first, first + std::max(room - length, 0)); }

}  // namespace

QMargins KnownFrameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

WindowPlacement FitInto(const QRect& available, QPoint designed, QSize clientSize, QMargins frame)
{
    // Along x, with 1000 pixels available from 0, a 300 wide client, margins of 5 and 5 and a
    // designed 900, the outer width is 310 and the frame starts at 690.
    const QSize outer = (clientSize + FrameSize(frame)).boundedTo(available.size());
    return {{Fit(designed.x(), outer.width(), available.left(), available.width()),
             Fit(designed.y(), outer.height(), available.top(), available.height())},
            (outer - FrameSize(frame)).expandedTo({0, 0})};
}

QPoint CentredClientPosition(const QRect& available, QSize clientSize, QMargins frame)
{
    const QSize outer = clientSize + FrameSize(frame);
    return available.topLeft() + QPoint((available.width() - outer.width()) / 2 + frame.left(),
                                        (available.height() - outer.height()) / 2 + frame.top());
}

WindowFrameWatch::WindowFrameWatch(QWidget& window, std::function<void(QMargins)> changed)
    : QObject(&window), window_(&window), changed_(std::move(changed))
{
    window.installEventFilter(this);
}

bool WindowFrameWatch::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) {
        const QMargins frame = KnownFrameMargins(*window_);
        // The remembered margins start at zero, so nothing is reported before a real frame is
        // known. They are stored before the callback runs, so a move or resize it makes does not
        // report the same frame again.
        if (frame != seen_) {
            seen_ = frame;
            changed_(frame);
        }
    }
    // False lets the window still handle the event itself.
    return false;
}

}  // namespace qsplot
