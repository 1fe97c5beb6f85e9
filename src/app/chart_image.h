#pragma once

#include "chart/chart_picture.h"

#include <QWidget>

namespace qsplot {

// Shows the window's picture unscaled from its top-left corner, and nothing before the
// picture exists.
class ChartImage : public QWidget {
public:
    ChartImage(const ChartPicture& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ChartPicture* picture_;
};

}  // namespace qsplot
