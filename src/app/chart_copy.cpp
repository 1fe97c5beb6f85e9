/*
 * Offers one picture to the clipboard in two encodings at once, and filters a line edit's key
 * events so that a copy key with no text selected reaches the window's shortcut.
 */
#include "app/chart_copy.h"

#include "chart/chart_export.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace qsplot {

namespace {

QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

}  // namespace

void CopyChartToClipboard(const ChartRaster& raster)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(ChartPngType, Bytes(EncodePicture(raster.Image(), PictureFormat::Png)));
    data->setData(ChartBitmapType, Bytes(EncodeBitmap(raster.Image())));
    QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it
}

// The edit is both the parent and the watched object, so the filter is deleted along with it.
CopyKeyWithoutSelection::CopyKeyWithoutSelection(QLineEdit& edit) : QObject(&edit), edit_(&edit)
{
    edit.installEventFilter(this);
}

bool CopyKeyWithoutSelection::eventFilter(QObject*, QEvent* event)
{
    // Qt sends ShortcutOverride before it tries shortcuts; an edit that accepts it gets the key as
    // an ordinary press instead.
    if (event->type() != QEvent::ShortcutOverride) return false;
    const bool copy = static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy);
    // Filtered out unaccepted, the key goes on to the window's shortcuts.
    return copy && !edit_->hasSelectedText();
}

}  // namespace qsplot
