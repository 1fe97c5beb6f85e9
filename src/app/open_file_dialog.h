#pragma once

#include <QFileDialog>

namespace qsplot {

// The system's open-file dialog for one file, which need not exist.
class OpenFileDialog : public QFileDialog {
public:
    OpenFileDialog();

    void done(int result) override;
};

}  // namespace qsplot
