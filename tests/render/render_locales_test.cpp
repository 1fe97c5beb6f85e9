// qsplot-render under the locales and desktops our users run: the chart font is found whatever
// language the font database names it in, coefficients read with the locale's decimal
// separator and a desktop's scale draw the same picture, byte for byte.

#include "support/file_contents.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace qsplot {
namespace {

using testing::Contents;
using testing::TempFolder;

namespace fs = std::filesystem;

const char* const ExampleNames[] = {"hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"};

// An example stage file with `separator` as the decimal separator of its coefficients; the
// header lines above the dashed line are kept as they are.
std::string ExampleWithSeparator(const char* name, char separator)
{
    std::ifstream in(fs::path(QSPLOT_EXAMPLES_DIR) / name, std::ios::binary);
    std::ostringstream text;
    std::string line;
    bool coefficients = false;
    while (std::getline(in, line)) {
        if (coefficients) std::replace(line.begin(), line.end(), '.', separator);
        coefficients = coefficients || line.starts_with("---");
        text << line << '\n';
    }
    return text.str();
}

struct Run {
    int exitCode;
    std::string err;
};

// qsplot-render in `folder` with LANG alone naming the locale, and the `desktop` settings.
Run RenderUnder(const char* locale, const fs::path& folder, const QStringList& arguments,
                const std::vector<std::pair<const char*, const char*>>& desktop = {})
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    environment.insert("LANG", locale);
    for (const auto& [name, value] : desktop) environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(QSPLOT_RENDER, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

TEST(QsplotRenderLocales, EveryLocaleDrawsTheSamePicture)
{
    const TempFolder folder;
    const auto stages = folder / "フィルタ";  // a Japanese caption as well
    const auto writeStages = [&](char separator) {
        QStringList paths;
        for (const char* name : ExampleNames) {
            paths.append(QString::fromStdString(folder.Write("フィルタ/" + std::string(name), ExampleWithSeparator(name, separator))));
        }
        return paths;
    };
    const struct {
        const char* locale;
        char separator;
    } locales[] = {{"C.UTF-8", '.'}, {"ja_JP.UTF-8", '.'}, {"de_DE.UTF-8", ','}};
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale);
        const auto paths = writeStages(l.separator);
        const auto run = RenderUnder(l.locale, folder.Path(), paths + QStringList{"-c", "red", "-o", QString(l.locale) + ".bmp"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
    }
    const auto reference = Contents(folder / "C.UTF-8.bmp");
    ASSERT_EQ(reference.size(), 3780054u);
    EXPECT_TRUE(Contents(folder / "ja_JP.UTF-8.bmp") == reference) << "the Japanese locale draws another picture";
    EXPECT_TRUE(Contents(folder / "de_DE.UTF-8.bmp") == reference) << "the German locale draws another picture";

    // The German locale really reads a comma: the files with points are refused there.
    const auto withPoints = writeStages('.');
    const auto refused = RenderUnder("de_DE.UTF-8", folder.Path(), withPoints + QStringList{"-o", "points.bmp"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("は浮動小数点数ではありません"), std::string::npos) << refused.err;
}

// A scaled desktop sets these for every program it starts; the chart is pixels all the same.
TEST(QsplotRenderLocales, EveryDesktopScaleDrawsTheSamePicture)
{
    const TempFolder folder;
    QStringList paths;
    for (const char* name : ExampleNames) paths.append(QString::fromStdString((fs::path(QSPLOT_EXAMPLES_DIR) / name).string()));
    const std::vector<std::pair<const char*, const char*>> desktops[] = {
        {}, {{"QT_SCALE_FACTOR", "1.5"}}, {{"QT_SCALE_FACTOR", "2"}}, {{"QT_FONT_DPI", "144"}}, {{"QT_SCREEN_SCALE_FACTORS", "2"}}};
    for (std::size_t d = 0; d < std::size(desktops); ++d) {
        SCOPED_TRACE(desktops[d].empty() ? "unscaled" : std::string(desktops[d][0].first) + "=" + desktops[d][0].second);
        const QString name = QString::number(d) + ".bmp";
        const auto run = RenderUnder("C.UTF-8", folder.Path(), paths + QStringList{"-o", name}, desktops[d]);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Contents(folder / name.toStdString()) == Contents(folder / "0.bmp")) << "another picture";
    }
}

}  // namespace
}  // namespace qsplot
