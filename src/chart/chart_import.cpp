#include "chart/chart_import.h"

#include <QFile>
#include <QImageReader>

namespace qsplot {

std::optional<std::string> LoadChartPicture(ChartPicture& picture, const std::string& path)
{
    QImageReader reader(QFile::decodeName(path.c_str()));
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    if (format != "bmp" && format != "png") {
        return reader.error() == QImageReader::FileNotFoundError ? "cannot be read: " + reader.errorString().toStdString()
                                                                 : "is neither a BMP nor a PNG picture";
    }
    const QImage image = reader.read();
    if (image.isNull()) return "cannot be read: " + reader.errorString().toStdString();
    if (image.width() != ChartRaster::Width || image.height() != ChartRaster::Height) {
        return "is " + std::to_string(image.width()) + " x " + std::to_string(image.height()) + ", not " +
               std::to_string(ChartRaster::Width) + " x " + std::to_string(ChartRaster::Height);
    }
    picture.Raster().CopyFrom(image);
    return std::nullopt;
}

}  // namespace qsplot
