#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

namespace qsplot {

// The frame the window manager has put around `window`, or none while it is unknown (not yet
// framed, no window manager, an offscreen platform).
QMargins KnownFrameMargins(const QWidget& window);

// Where a window's frame stands and how large its client area is.
struct WindowPlacement {
    QPoint frameTopLeft;
    QSize clientSize;

    bool operator==(const WindowPlacement&) const = default;
};

// A window of `clientSize` inside `frame`, with its frame's top-left corner at `designed` when
// the whole frame fits inside `available` there; otherwise moved into it and, where larger,
// shrunk to it, so that its title bar can always be reached.
WindowPlacement FitInto(const QRect& available, QPoint designed, QSize clientSize, QMargins frame);

// Where the client area of a window of `clientSize` in `frame` stands when the frame is centred
// on `available`. A client position holds whether or not the frame is known yet, where a frame
// position given before the frame is known would be taken for the client's.
QPoint CentredClientPosition(const QRect& available, QSize clientSize, QMargins frame);

// Calls back whenever the frame of a top-level widget changes, first when the window manager
// frames it after it was shown. Window managers frame asynchronously, so sizes that include
// the frame can only be applied from here. A Qt child of the window it watches.
class WindowFrameWatch : public QObject {
public:
    WindowFrameWatch(QWidget& window, std::function<void(QMargins)> changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<void(QMargins)> changed_;
    QMargins seen_;
};

}  // namespace qsplot
