#include "chart/chart_import.h"

#include "chart/chart_export.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>

#include <fstream>
#include <random>

namespace qsplot {
namespace {

// Noise in every channel, so that the PNG encoder uses each of its row filters.
QImage Noise()
{
    QImage image(ChartRaster::Width, ChartRaster::Height, QImage::Format_RGB32);
    std::mt19937 random(23);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Smooth in places, rough in others: the encoder picks different filters row by row.
            const auto value = static_cast<int>(y % 7 == 0 ? random() : (x * 3 + y * 5) + (random() % 4));
            image.setPixel(x, y, qRgb(value & 0xFF, (value >> 8) & 0xFF, (x + y) & 0xFF));
        }
    }
    return image;
}

// Every pixel of a chart as another encoder wrote it comes back exactly.
TEST(LoadChartPicture, TakesEveryPixelOfABitmapAndOfAPngAsTheyWereWritten)
{
    const testing::TempFolder folder;
    const QImage noise = Noise();
    const auto bitmap = EncodeBitmap(noise);
    std::ofstream(folder / "noise.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bitmap.data()),
                                                                 static_cast<std::streamsize>(bitmap.size()));
    for (const int compression : {0, 50, 100}) {
        QImageWriter writer(QString::fromStdString((folder / ("noise" + std::to_string(compression) + ".png")).string()));
        writer.setQuality(compression);  // for PNG, the compression level
        ASSERT_TRUE(writer.write(noise));
    }
    for (const char* name : {"noise.bmp", "noise0.png", "noise50.png", "noise100.png"}) {
        SCOPED_TRACE(name);
        ChartPicture picture;
        const auto refusal = LoadChartPicture(picture, (folder / name).string());
        ASSERT_FALSE(refusal) << refusal->reason;
        EXPECT_TRUE(picture.Existing()->Image() == noise);
    }
}

}  // namespace
}  // namespace qsplot
