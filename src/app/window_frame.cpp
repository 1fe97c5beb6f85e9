#include "app/window_frame.h"

#include <QEvent>
#include <QWindow>

namespace qsplot {

QMargins KnownFrameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

QSize ClientSizeInside(QSize outerSize, QMargins frame)
{
    return outerSize - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

QPoint CentredClientPosition(const QRect& available, QSize clientSize, QMargins frame)
{
    const QSize outer = clientSize + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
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
        if (frame != seen_) {
            seen_ = frame;
            changed_(frame);
        }
    }
    return false;
}

}  // namespace qsplot
