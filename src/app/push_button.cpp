/*
 * Turns a first, unmodified Enter press into a click and leaves other keys to QPushButton;
 * KeypadModifier is masked out because the keypad's Enter carries it.
 */
#include "app/push_button.h"

#include <QKeyEvent>

namespace qsplot {

void PushButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace qsplot
