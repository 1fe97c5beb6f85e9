#pragma once

#include <QMessageBox>

namespace qsplot {

// A message box whose frame stands centred on the available area of the screen, with or
// without a window manager: placed with the frame it is expected to get before it is mapped,
// and placed again once its own frame is known.
class CentredMessageBox : public QMessageBox {
public:
    CentredMessageBox(Icon icon, const QString& title, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Centre(QMargins frame);
};

}  // namespace qsplot
