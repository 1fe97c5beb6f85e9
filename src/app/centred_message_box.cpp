#include "app/centred_message_box.h"

#include "app/window_frame.h"

#include <QApplication>
#include <QScreen>

namespace qsplot {

namespace {

// Until the box is framed, the frame the window manager gave the other windows.
QMargins ExpectedFrame()
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        const QMargins frame = KnownFrameMargins(*window);
        if (window->isVisible() && !frame.isNull()) return frame;
    }
    return {};
}

}  // namespace

CentredMessageBox::CentredMessageBox(Icon icon, const QString& title, const QString& text)
    : QMessageBox(icon, title, text, QMessageBox::Ok)
{
    new WindowFrameWatch(*this, [this](QMargins frame) {
        if (!frame.isNull()) Centre(frame);
    });
}

void CentredMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);  // gives the box its final size
    Centre(ExpectedFrame());
}

void CentredMessageBox::Centre(QMargins frame)
{
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    setGeometry(QRect(CentredClientPosition(shownOn->availableGeometry(), size(), frame), size()));
}

}  // namespace qsplot
