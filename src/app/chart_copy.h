#pragma once

#include "chart/chart_raster.h"

#include <QLineEdit>
#include <QObject>

namespace qsplot {

// The chart's MIME types on the clipboard: PNG for most programs, and the very bytes the
// window's saveBmpFile writes.
inline constexpr const char* ChartPngType = "image/png";
inline constexpr const char* ChartBitmapType = "image/bmp";

// Puts the picture on the system clipboard as an image.
void CopyChartToClipboard(const ChartRaster& raster);

// A line edit takes Ctrl+C even with nothing selected in it; this leaves the key to the window
// then, so that it copies the chart wherever the focus is, and the selected text otherwise.
class CopyKeyWithoutSelection : public QObject {
public:
    explicit CopyKeyWithoutSelection(QLineEdit& edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
};

}  // namespace qsplot
