// Files given to the window all at once (its command line, a drop) and the picture copied.

#include "form_fixture.h"

#include "app/chart_copy.h"
#include "chart/chart_export.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

namespace qsplot {
namespace {

using testing::Example;
using testing::TempFolder;
using testing::TForm1Test;

namespace fs = std::filesystem;

const QStringList X16Examples = {Example("hb64_2fs.efc"), Example("hb20_4fs.efc"), Example("hb12_8fs.efc"),
                                 Example("hb10_16fs.efc")};

class TForm1FilesTest : public TForm1Test {
protected:
    // The window started with `files` on its command line.
    void Open(const QStringList& files)
    {
        std::vector<std::string> arguments;
        for (const QString& file : files) arguments.push_back(QFile::encodeName(file).toStdString());
        form->OpenFromCommandLine(arguments);
    }

    QStringList Paths() const
    {
        QStringList paths;
        for (const auto& row : form->StageRows()) paths.append(row.path->text());
        return paths;
    }

    // Drags `urls` over the window and drops them on the point `at` of `onto`, and lets the
    // window take them once the drop is over; whether the window took the drag.
    bool Drop(const QList<QUrl>& urls, QWidget* onto, QPoint at)
    {
        const bool taken = DropOnly(urls, onto, at);
        QCoreApplication::processEvents();
        return taken;
    }
    // The drop itself, as the file manager waits for it to end.
    bool DropOnly(const QList<QUrl>& urls, QWidget* onto, QPoint at)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPointF position = onto->mapTo(form.get(), at);
        QDragEnterEvent enter(position.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &drop);
        return drop.isAccepted();
    }
    bool DropOnPath(const QList<QUrl>& urls, int stage)
    {
        QLineEdit* path = form->StageRows()[static_cast<std::size_t>(stage)].path;
        return Drop(urls, path, path->rect().center());
    }
    bool DropOnChart(const QList<QUrl>& urls) { return Drop(urls, form->ScrollBox1, {200, 200}); }

    static QList<QUrl> Urls(const QStringList& files)
    {
        QList<QUrl> urls;
        for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
        return urls;
    }
};

TEST_F(TForm1FilesTest, TheCommandLineTakesTheFilesAsTheButtonsWouldAndDrawsOnce)
{
    Open(X16Examples);
    EXPECT_EQ(Paths(), X16Examples);
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(StageEnabled(), std::vector<bool>(9, true));
    EXPECT_EQ(QDir::currentPath(), QString(QSPLOT_EXAMPLES_DIR));
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.errors.empty());

    // The same picture as "draw" gives with the same rows.
    ASSERT_NE(form->Picture().Existing(), nullptr);
    const QImage started = form->Picture().Existing()->Image().copy();
    form->Button11->click();
    EXPECT_EQ(form->Picture().Existing()->Image(), started);

    // The dialog starts at the last file, as after choosing it.
    Choose(form->Button2, std::nullopt);
    ASSERT_EQ(dialogs.openings.size(), 1u);
    EXPECT_EQ(dialogs.openings[0].folder, QString(QSPLOT_EXAMPLES_DIR));
    EXPECT_EQ(dialogs.openings[0].fileName.toStdString(), "hb10_16fs.efc");
}

TEST_F(TForm1FilesTest, TheNumberOfFilesSetsTheRateChange)
{
    const struct {
        QStringList files;
        int multiple;
        std::vector<bool> enabled;  // buttons 2-4, paths 2-4, flats 2-4
    } cases[] = {
        {X16Examples.mid(0, 1), 3, std::vector<bool>(9, false)},
        {X16Examples.mid(0, 2), 2, {true, false, false, true, false, false, true, false, false}},
        {X16Examples.mid(0, 3), 1, {true, true, false, true, true, false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.files.size()) + " files");
        Open(c.files);
        EXPECT_EQ(form->RadioGroup2->ItemIndex(), c.multiple);
        EXPECT_EQ(StageEnabled(), c.enabled);
        EXPECT_EQ(Paths().mid(0, c.files.size()), c.files);
        EXPECT_TRUE(dialogs.messages.empty() && dialogs.errors.empty());
    }
}

TEST_F(TForm1FilesTest, ARelativePathIsShownInFullAndAMissingFileIsTheDrawingsToReport)
{
    // Each relative to the folder the window started in, though taking the first moves the
    // working directory into "filters".
    fs::create_directory(startFolder / "filters");
    fs::copy_file(fs::path(QSPLOT_EXAMPLES_DIR) / "hb64_2fs.efc", startFolder / "filters/lp.efc");
    Open({"filters/lp.efc", "filters/missing.efc"});
    const QString folder = QString::fromStdString((startFolder / "filters").string());
    EXPECT_EQ(Paths().mid(0, 2), (QStringList{folder + "/lp.efc", folder + "/missing.efc"}));
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"ファイルが見つかりません."});
    EXPECT_TRUE(dialogs.messages.empty());
}

// A name from another system, not UTF-8 (Shift JIS from a Windows archive, say), is opened by
// its own bytes, though the row can show it only as well as its characters allow.
TEST_F(TForm1FilesTest, AFileWhoseNameIsNotUtf8IsOpenedByItsBytes)
{
    const std::string name = "\x94\xbc\x91\xd1.efc";
    fs::copy_file(fs::path(QSPLOT_EXAMPLES_DIR) / "hb64_2fs.efc", startFolder / name);
    form->OpenFromCommandLine({name});
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.errors.empty()) << (dialogs.errors.empty() ? "" : dialogs.errors[0]);
    EXPECT_NE(form->Picture().Existing(), nullptr);
    EXPECT_EQ(form->Edit1->text(), QString::fromStdString(startFolder.Path().string()) + "/\ufffd\ufffd\ufffd\ufffd.efc");
}

TEST_F(TForm1FilesTest, MoreThanFourFilesOrAnOptionGiveOneBoxAndAnEmptyWindow)
{
    const QStringList refused[] = {X16Examples + QStringList{Example("hb64_2fs.efc")}, {"--help"}};
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        dialogs.messages.clear();
        Open(arguments);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].find(arguments.last().toStdString()), std::string::npos) << dialogs.messages[0];
        EXPECT_EQ(Paths(), QStringList(4, ""));
        EXPECT_EQ(form->RadioGroup2->ItemIndex(), 3);
        EXPECT_EQ(form->Picture().Existing(), nullptr);
        EXPECT_EQ(QDir::currentPath().toStdString(), startFolder.Path().string());
    }
    dialogs.messages.clear();
    Open({});
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.errors.empty());
    EXPECT_EQ(form->Picture().Existing(), nullptr);
}

TEST_F(TForm1FilesTest, AFileDroppedOnAPathBoxIsThatStagesAndFilesDroppedElsewhereFillTheRows)
{
    SelectMultiple(2);
    ASSERT_TRUE(DropOnPath(Urls({Example("hb20_4fs.efc"), Example("hb12_8fs.efc")}), 1));
    EXPECT_EQ(Paths(), (QStringList{"", Example("hb20_4fs.efc"), "", ""}));  // the first file only
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 2);
    EXPECT_EQ(QDir::currentPath(), QString(QSPLOT_EXAMPLES_DIR));

    // Elsewhere, and on the path box of a stage not in use: from stage 1 on, as the command
    // line takes them, with no drawing.
    const TempFolder elsewhere;
    const auto file = [&](const char* name) { return QString::fromStdString((elsewhere / name).string()); };
    ASSERT_TRUE(DropOnChart(Urls({file("a.efc"), file("b.efc"), file("c.efc")})));
    EXPECT_EQ(Paths(), (QStringList{file("a.efc"), file("b.efc"), file("c.efc"), ""}));
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 1);
    EXPECT_EQ(QDir::currentPath().toStdString(), elsewhere.Path().string());
    ASSERT_TRUE(DropOnPath(Urls({file("d.efc")}), 3));
    EXPECT_EQ(Paths(), (QStringList{file("d.efc"), file("b.efc"), file("c.efc"), ""}));
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 3);
    EXPECT_EQ(form->Picture().Existing(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.errors.empty());

    // Only local files.
    EXPECT_FALSE(DropOnPath({QUrl("https://example.com/lp.efc")}, 0));
    EXPECT_FALSE(DropOnChart({QUrl::fromLocalFile(file("e.efc")), QUrl("sftp://host/f.efc")}));
    EXPECT_EQ(Paths()[0], file("d.efc"));

    // Five files: refused, as on the command line, by a box shown once the drop has ended.
    ASSERT_TRUE(DropOnly(Urls({file("1.efc"), file("2.efc"), file("3.efc"), file("4.efc"), file("5.efc")}),
                         form->ScrollBox1, {200, 200}));
    EXPECT_TRUE(dialogs.messages.empty()) << "the box was shown while the drop had not ended";
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(Paths()[0], file("d.efc"));
}

TEST_F(TForm1FilesTest, CopyPutsThePictureOnTheClipboardAsSaveWouldWriteIt)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "before") << "there is no picture to copy yet";

    Open(X16Examples);
    const QImage picture = form->Picture().Existing()->Image();
    const auto encoded = EncodeBitmap(picture);
    const QByteArray bitmap(reinterpret_cast<const char*>(encoded.data()), static_cast<qsizetype>(encoded.size()));
    const auto expectImageOnClipboard = [&] {
        const QMimeData* data = clipboard->mimeData();
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->hasFormat(ChartPngType));
        EXPECT_EQ(QImage::fromData(data->data(ChartPngType), "PNG").convertToFormat(QImage::Format_RGB32), picture);
        EXPECT_TRUE(data->data(ChartBitmapType) == bitmap) << "not the bytes saveBmpFile writes";
    };
    {
        SCOPED_TRACE("Ctrl+C on a button");
        QTest::keyClick(form->Button1, Qt::Key_C, Qt::ControlModifier);
        expectImageOnClipboard();
    }
    {
        SCOPED_TRACE("Ctrl+C in a path box with nothing selected");
        clipboard->setText("before");
        form->Edit2->setFocus();
        form->Edit2->deselect();
        QTest::keyClick(form->Edit2, Qt::Key_C, Qt::ControlModifier);
        expectImageOnClipboard();
    }
    {
        SCOPED_TRACE("Copy in the chart's context menu");
        clipboard->setText("before");
        const auto actions = form->Image1->actions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0]->text().toStdString(), "Copy");
        EXPECT_EQ(form->Image1->contextMenuPolicy(), Qt::ActionsContextMenu);
        actions[0]->trigger();
        expectImageOnClipboard();
    }
    // Text selected in a path box is what Ctrl+C copies there.
    form->Edit2->setFocus();
    form->Edit2->selectAll();
    QTest::keyClick(form->Edit2, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), X16Examples[1]);
    EXPECT_FALSE(clipboard->mimeData()->hasFormat(ChartPngType));
}

}  // namespace
}  // namespace qsplot
