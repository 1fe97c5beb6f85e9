#pragma once

#include <QPushButton>

namespace qsplot {

// A push button that Enter clicks while it has the focus, as Space does.
class PushButton : public QPushButton {
public:
    PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace qsplot
