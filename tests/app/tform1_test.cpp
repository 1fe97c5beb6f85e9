/*
 * Drives a live form from the shared fixture through clicks, typed keys, posted events and direct
 * setters, then compares its state, its picture and its files with expected values. Message boxes,
 * error boxes and file dialogs are answered and recorded by the fixture's dialogs object, so a
 * test reads what would have been shown instead of waiting for a user. The recorded lists grow
 * through a test, which is why later checks count on from earlier ones. A typical path sets a
 * multiple and the stage paths, clicks draw, then reads pixels or saves a bitmap into the
 * process's working directory. That directory is shared state: picking a stage file moves it, and
 * both the next dialog and the save start from it.
 */
#include "form_fixture.h"

#include "app/caption_fit.h"
#include "chart/font_face_name.h"

#include "support/efc_text.h"
#include "support/file_contents.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QRawFont>
#include <QSignalSpy>

#include <filesystem>

namespace qsplot {
namespace {

using testing::Contents;
using testing::Efc;
using testing::Example;
using testing::TempFolder;
using testing::TForm1Test;

namespace fs = std::filesystem;

// Compared as a whole string, so a change of wording in the handler has to be made here too. A
// mode change shows it when at least one path is set.
const std::string ClearPathsNotice = "ファイル パス リストをクリアしてもよろしいですか？";

// Fixes the starting state that the other tests lean on: multiple index 3 (x2) uses one stage, so
// the nine controls of stages 2 to 4 are off, and no picture exists before the first draw.
TEST_F(TForm1Test, StartsWithOnlyStage1EnabledAndNothingChosen)
{
    EXPECT_EQ(form->windowTitle().toStdString(), "Quellspan マルチレートフィルタ周波数特性表示ツール");
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 3);
    EXPECT_EQ(form->RememberedMode(), 0);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"x16", "x8", "x4", "x2"}));
    EXPECT_EQ(StageEnabled(), std::vector<bool>(9, false));
    EXPECT_TRUE(form->Button1->isEnabled() && form->Edit1->isEnabled() && form->CheckBox1->isEnabled());
    for (auto* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4}) {
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_TRUE(edit->isReadOnly());
    }
    for (auto* flat : {form->CheckBox1, form->CheckBox2, form->CheckBox3, form->CheckBox4}) EXPECT_FALSE(flat->isChecked());
    EXPECT_TRUE(form->CheckBox5->isChecked());
    EXPECT_EQ(form->ComboBox1->currentText().toStdString(), "black");
    EXPECT_EQ(form->ColourIndex(), 0);
    // Null here differs from a blank picture: a refused draw still leaves a cleared raster behind.
    EXPECT_EQ(form->Picture().Existing(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.errors.empty());
    EXPECT_FALSE(form->windowIcon().pixmap(32).isNull());
}

// QWidget geometry is relative to the parent, so small x values such as 14 for Button1 are offsets
// inside its container and not window positions. Moving a control to another parent changes the
// expected numbers even if it looks the same on screen.
TEST_F(TForm1Test, ControlsStandWhereTheLayoutPutsThem)
{
    const struct {
        const char* name;
        QWidget* control;
        QRect geometry;
        bool bold;
    } controls[] = {
        {"ScrollBox1", form->ScrollBox1, {0, 191, 929, 465}, false},
        {"GroupBox1", form->GroupBox1, {128, 16, 681, 161}, false},
        {"Button1", form->Button1, {14, 32, 107, 17}, true},
        {"Button4", form->Button4, {14, 128, 107, 17}, true},
        {"Edit1", form->Edit1, {128, 32, 489, 20}, false},
        {"Edit3", form->Edit3, {128, 93, 489, 20}, false},
        {"Edit4", form->Edit4, {128, 125, 489, 20}, false},
        {"CheckBox2", form->CheckBox2, {632, 64, 41, 17}, false},
        {"RadioGroup1", form->RadioGroup1, {8, 16, 105, 57}, false},
        {"RadioGroup2", form->RadioGroup2, {8, 88, 105, 89}, false},
        {"Button11", form->Button11, {832, 24, 91, 25}, true},
        {"Button12", form->Button12, {832, 128, 91, 25}, true},
        {"CheckBox5", form->CheckBox5, {816, 64, 121, 17}, true},
        {"ComboBox1", form->ComboBox1, {864, 88, 65, 20}, false},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->geometry(), c.geometry);
        EXPECT_EQ(c.control->font().bold(), c.bold);
        // This is the family asked of Qt, which stays the same when the face is missing and
        // another is substituted; the face really used is looked at in the caption test.
        EXPECT_EQ(c.control->font().family().toStdString(), "IPAPGothic");
    }
    EXPECT_EQ(form->Label1->pos(), QPoint(336, 16));
    EXPECT_EQ(form->Label2->pos(), QPoint(824, 90));
    EXPECT_EQ(form->Label3->pos(), QPoint(768, 2));
    EXPECT_TRUE(form->Label3->text().endsWith("100328"));
    // An upper bound, as the width may follow the text and the font: from x 768 the label ends at
    // 937 at the furthest.
    EXPECT_LE(form->Label3->width(), 169);
    EXPECT_EQ(form->Image1->size(), QSize(1800, 700));
    EXPECT_EQ(form->Button11->text().toStdString(), "draw");
    EXPECT_EQ(form->Button12->text().toStdString(), "saveBmpFile");

}

// Also run under a font configuration without the bundled face (tests/CMakeLists.txt).
TEST_F(TForm1Test, EveryCaptionIsWholeInItsControl)
{
    // The raw font gives the face that was really resolved, while QFont::family() repeats the
    // requested name. Without this the test could not tell a run with a substitute font from a
    // normal one.
    const QString face = PostScriptName(QRawFont::fromFont(form->font()));
    const bool bundledFace = face == "IPAPGothic";
    SCOPED_TRACE("the window's face: " + face.toStdString());
    const struct {
        QLabel* label;
        int designedWidth;
    } labels[] = {{form->Label1, 76}, {form->Label2, 38}, {form->Label3, 169}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.label->text().toStdString());
        // Two limits work together: the text fits in the label, and the label stays within its
        // designed width. A label that simply grew with a wider font would pass the first and fail
        // the second.
        EXPECT_LE(CaptionWidth(*l.label, l.label->text()), l.label->width());
        EXPECT_LE(l.label->width(), l.designedWidth);
        EXPECT_TRUE(l.label->parentWidget()->rect().contains(l.label->geometry()));
    }
    const auto buttons = form->findChildren<QAbstractButton*>();
    // The sum is 4 stage buttons, 4 flat boxes, 2 + 4 radio items, draw, save and clear: 17.
    // Asserting it keeps the loop below from passing on an empty or partial list, and a newly
    // added button has to be counted here.
    ASSERT_EQ(buttons.size(), 17);  // the stage rows' buttons and flat boxes, six radio items, draw, save, clear
    for (const QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_LE(CaptionWidth(*button, button->text()), CaptionRoom(*button));
        // The design's face fits every caption as designed: nothing is made smaller.
        if (bundledFace) {
            // Under a substitute face a smaller size is allowed, so long as the caption still fits
            // its room.
            EXPECT_EQ(button->font().pixelSize(), 12);
        }
    }
    for (const QGroupBox* group : form->findChildren<QGroupBox*>()) {
        SCOPED_TRACE(group->title().toStdString());
        EXPECT_TRUE(group->rect().contains(TitleRect(*group)));
    }
}

// Checks the names and roles a screen reader gets, including how the chart's name follows the
// picture through three states: no picture, drawn, and blank after a refused draw.
TEST_F(TForm1Test, AScreenReaderTellsTheWindowTheStagesAndTheChartApart)
{
    const auto name = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).toStdString(); };
    const auto role = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->role(); };
    EXPECT_EQ(role(form.get()), QAccessible::Window);
    EXPECT_EQ(name(form.get()), "Quellspan マルチレートフィルタ周波数特性表示ツール");
    const auto& rows = form->StageRows();
    // Rows count from 0 while the spoken names count from 1, so rows[0] must read "stage 1 path"
    // and "stage 1 flat". The button keeps its visible caption as its name.
    for (std::size_t s = 0; s < rows.size(); ++s) {
        const std::string stage = "stage " + std::to_string(s + 1);
        SCOPED_TRACE(stage);
        EXPECT_EQ(name(rows[s].path), stage + " path");
        EXPECT_EQ(name(rows[s].flat), stage + " flat");
        EXPECT_EQ(name(rows[s].button), rows[s].button->text().toStdString());
    }
    EXPECT_EQ(name(form->Button11), "draw");

    EXPECT_EQ(role(form->Image1), QAccessible::Graphic);
    EXPECT_EQ(name(form->Image1), "response chart, no picture");
    // Index 2 is x4, which uses two stages, so two paths are enough for the draw and the
    // description has two lines.
    SelectMultiple(2);
    form->SetStagePath(0, Example("hb64_2fs.efc").toStdString());
    form->SetStagePath(1, Example("hb20_4fs.efc").toStdString());
    form->Button11->click();
    EXPECT_EQ(name(form->Image1), "response chart, x4 interpolation");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->Image1)->text(QAccessible::Description),
              "1stStage : " + Example("hb64_2fs.efc") + "\n2ndStage : " + Example("hb20_4fs.efc"));
    // Emptying a path that x4 needs makes the next draw fail after it has cleared the picture,
    // which gives "blank" and not "no picture".
    form->SetStagePath(1, "");
    form->Button11->click();  // cleared, then refused
    EXPECT_EQ(name(form->Image1), "response chart, blank");
}

TEST_F(TForm1Test, TheMultipleEnablesExactlyTheStagesInUseAndKeepsTheirState)
{
    // Index i uses 4 - i stages. Index 1 (x8) uses three, so within each group of three flags
    // those for stages 2 and 3 are true and the one for stage 4 is false: true, true, false,
    // repeated for buttons, paths and flats.
    const struct {
        int index;
        std::vector<bool> enabled;  // buttons 2-4, paths 2-4, flats 2-4
    } rows[] = {
        {0, {true, true, true, true, true, true, true, true, true}},
        {1, {true, true, false, true, true, false, true, true, false}},
        {2, {true, false, false, true, false, false, true, false, false}},
        {3, {false, false, false, false, false, false, false, false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("multiple " + std::to_string(row.index));
        SelectMultiple(row.index);
        EXPECT_EQ(StageEnabled(), row.enabled);
        EXPECT_TRUE(form->Button1->isEnabled() && form->Edit1->isEnabled() && form->CheckBox1->isEnabled());
    }

    // Stage 4 is filled in at x16, dropped from use at x8 and brought back. Its path and flat box
    // must survive being disabled, since a change of multiple is meant to be undone without
    // choosing the file again.
    SelectMultiple(0);
    form->SetStagePath(3, "/filters/stage4.efc");
    form->CheckBox4->setChecked(true);
    SelectMultiple(1);
    EXPECT_FALSE(form->Edit4->isEnabled());
    EXPECT_EQ(form->Edit4->text().toStdString(), "/filters/stage4.efc");
    EXPECT_TRUE(form->CheckBox4->isChecked());
    SelectMultiple(0);
    EXPECT_TRUE(form->Edit4->isEnabled() && form->CheckBox4->isChecked());
    EXPECT_EQ(form->Edit4->text().toStdString(), "/filters/stage4.efc");
    EXPECT_TRUE(dialogs.messages.empty());
}

// Counts the Clicked signals of both groups. Indexes 3 and 0 are selected from the start, so
// choosing them again must emit nothing.
TEST_F(TForm1Test, OnlyANewSelectionRunsAHandler)
{
    QSignalSpy mode(form->RadioGroup1, &RadioGroup::Clicked);
    QSignalSpy multiple(form->RadioGroup2, &RadioGroup::Clicked);
    SelectMultiple(3);
    SelectMode(0);
    EXPECT_EQ(multiple.count(), 0);
    EXPECT_EQ(mode.count(), 0);
    SelectMultiple(1);
    EXPECT_EQ(multiple.count(), 1);
    // The mode handler relabels the items of this group, so a relabel that emitted Clicked would
    // run the multiple's handler as a side effect of a mode change.
    form->RadioGroup2->SetItemText(1, "relabelled");
    EXPECT_EQ(multiple.count(), 1);

}

// Covers a mode change with no paths, with a path hidden in a disabled stage, and repeated after
// the paths are gone. The notice depends on the path fields alone and not on which stages are in
// use.
TEST_F(TForm1Test, ChangingTheModeEmptiesThePathsAfterTheNoticeAndRelabels)
{
    // No path set: no notice.
    SelectMode(1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Labels(), (std::vector<std::string>{"1/16", "1/8", "1/4", "1/2"}));
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 3);
    EXPECT_EQ(form->RememberedMode(), 1);

    // The only path belongs to a stage the multiple no longer uses.
    SelectMultiple(0);
    form->SetStagePath(3, "/filters/stage4.efc");
    // These three settings are moved off their starting values on purpose; a handler that reset
    // them to the defaults would otherwise go unnoticed.
    form->CheckBox4->setChecked(true);
    form->CheckBox5->setChecked(false);
    form->ComboBox1->setCurrentIndex(2);
    SelectMultiple(3);
    const auto enabledBefore = StageEnabled();
    SelectMode(0);
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{ClearPathsNotice});
    for (auto* edit : {form->Edit1, form->Edit2, form->Edit3, form->Edit4}) EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(Labels(), (std::vector<std::string>{"x16", "x8", "x4", "x2"}));
    EXPECT_EQ(form->RememberedMode(), 0);
    // Nothing else is touched.
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 3);
    EXPECT_EQ(StageEnabled(), enabledBefore);
    EXPECT_TRUE(form->CheckBox4->isChecked());
    EXPECT_FALSE(form->CheckBox5->isChecked());
    EXPECT_EQ(form->ColourIndex(), 2);
    EXPECT_EQ(form->Picture().Existing(), nullptr);

    // Back and forth without a path chosen in between: no further notice.
    SelectMode(1);
    SelectMode(0);
    // Still the one notice from the earlier change, because that change emptied the paths and left
    // nothing to ask about.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Real key events are sent because completion follows typing; setting the text from code would not
// trigger it. Text that matches no item stays as typed and gives index -1.
TEST_F(TForm1Test, TypingInTheColourBoxCompletesToTheFirstMatchingItem)
{
    const struct {
        const char* typed;
        const char* shown;
        int index;
    } cases[] = {
        {"r", "red", 1},
        {"L", "Lime", 3},  // the typed letters keep their case
        {"green", "green", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form->ComboBox1->lineEdit()->setFocus();
        // Clears what the previous case completed, or the new letters would be added to it.
        form->ComboBox1->lineEdit()->clear();
        QTest::keyClicks(form->ComboBox1->lineEdit(), c.typed);
        EXPECT_EQ(form->ComboBox1->currentText().toStdString(), c.shown);
        EXPECT_EQ(form->ColourIndex(), c.index);
    }
}

// Follows the path and the working directory through a choice, a cancel for another stage, a
// cancel for the same stage and the same file chosen twice. The folder name has spaces and the
// file name is Japanese, so the conversions between Qt strings and file paths are exercised too.
TEST_F(TForm1Test, StageButtonsSetThePathFromTheDialogAndMoveTheWorkingDirectory)
{
    const TempFolder elsewhere;
    const auto chosen = QString::fromStdString((elsewhere / "filters with spaces/ローパス.efc").string());
    // The folder is created but not the file: choosing a path moves the working directory without
    // needing the file to exist.
    fs::create_directories(elsewhere / "filters with spaces");
    Choose(form->Button1, chosen);
    ASSERT_EQ(dialogs.openings.size(), 1u);
    EXPECT_EQ(dialogs.openings[0].folder.toStdString(), startFolder.Path().string());
    EXPECT_TRUE(dialogs.openings[0].fileName.isEmpty());
    EXPECT_EQ(form->Edit1->text(), chosen);
    EXPECT_EQ(QDir::currentPath().toStdString(), (elsewhere / "filters with spaces").string());

    SelectMultiple(2);
    Choose(form->Button2, std::nullopt);
    ASSERT_EQ(dialogs.openings.size(), 2u);
    // The dialog for stage 2 starts from the file last chosen for stage 1, folder and name alike,
    // so the remembered file belongs to the form and not to a stage.
    EXPECT_EQ(dialogs.openings[1].folder.toStdString(), (elsewhere / "filters with spaces").string());
    EXPECT_EQ(dialogs.openings[1].fileName.toStdString(), "ローパス.efc");
    EXPECT_TRUE(form->Edit2->text().isEmpty());

    Choose(form->Button1, std::nullopt);
    EXPECT_EQ(form->Edit1->text(), chosen);  // a cancel keeps the path
    Choose(form->Button2, chosen);           // the same file for another stage
    EXPECT_EQ(form->Edit2->text(), chosen);
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.errors.empty());
}

// Runs draw three times: a success, a refusal by the command itself, and a file error. The two
// kinds of failure go to different boxes, and the wait cursor must be gone after a draw whether it
// succeeded or was refused.
TEST_F(TForm1Test, DrawPaintsTheChartAndShowsEachKindOfFailureInItsBox)
{
    ChooseTheX16ExamplesInRed();
    form->Button11->click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_NE(form->Picture().Existing(), nullptr);
    EXPECT_EQ(form->Picture().Existing()->Pixel(130, 100), Red);  // the pass band at 0.3 fs
    EXPECT_EQ(form->Picture().Existing()->Pixel(1750, 20), Black);

    // The command's own message in the plain box; the picture is cleared first.
    SelectMultiple(2);
    form->SetStagePath(1, "");
    form->Button11->click();
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"指定されていないファイルがあります。"});
    // The box appears while the wait cursor is still set, and the next check shows that the cursor
    // is restored once the click returns.
    EXPECT_EQ(dialogs.cursorsAtBoxes, std::vector<std::optional<Qt::CursorShape>>{Qt::WaitCursor});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The pixel that was red after the first draw is white now, which proves that the old curve
    // was wiped before the refusal.
    EXPECT_EQ(form->Picture().Existing()->Pixel(130, 100), White);

    // A platform error in the error box, with its full stop.
    form->SetStagePath(1, (startFolder / "missing.efc").string());
    form->Button11->click();
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"ファイルが見つかりません."});
    // Still the message from the refused draw: a file error adds nothing to the plain list.
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Queues a close, a button press and a drop before the draw starts, so they are waiting when the
// drawing handles events. The press and the drop must have no effect, while the close must take
// place, but after the curve is finished.
TEST_F(TForm1Test, WhileADrawingRunsNoHandlerStartsAndACloseWaitsForTheCurve)
{
    ChooseTheX16ExamplesInRed();
    // Whether the curve was complete when the window went: its pen put back, its last column red.
    std::optional<bool> completeWhenHidden;
    // Looks at the picture at the moment of the Hide event, as a check after the click could not
    // tell whether the curve was finished before or after the window went. Returning false lets
    // the event go on to the form.
    class HideWatch : public QObject {
    public:
        explicit HideWatch(std::function<void()> hidden) : hidden_(std::move(hidden)) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide) hidden_();
            return false;
        }

    private:
        std::function<void()> hidden_;
    } watch([&] {
        // Runs inside the Hide event. Column 1699 is searched over its full height because the
        // curve's y there is not fixed by the test; a missing raster counts as incomplete.
        const ChartRaster* raster = form->Picture().Existing();
        bool lastColumn = false;
        for (int y = 0; raster && y < ChartRaster::Height; ++y) lastColumn = lastColumn || raster->Pixel(1699, y) == Red;
        completeWhenHidden = raster && raster->PenColour() == Black && lastColumn;
    });
    form->installEventFilter(&watch);
    // Taken by the window while the drawing runs: a window manager's close, and a press of a
    // stage button that does not come as user input (from a screen reader, say).
    QCoreApplication::postEvent(form->windowHandle(), new QCloseEvent);
    QMetaObject::invokeMethod(form->Button1, &QPushButton::click, Qt::QueuedConnection);
    // And a file dropped on the window, which the window system does not count as input.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(Example("hb20_4fs.efc"))});
    QCoreApplication::postEvent(form.get(), new QDropEvent(QPointF(400, 400), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier));
    form->Button11->click();
    EXPECT_TRUE(dialogs.openings.empty()) << "a handler ran during the drawing";
    EXPECT_EQ(form->Edit1->text(), Example("hb64_2fs.efc")) << "a drop was taken during the drawing";
    EXPECT_FALSE(form->isVisible());
    // No value means that the Hide event did not come, which is a different failure from a window
    // hidden too early.
    ASSERT_TRUE(completeWhenHidden.has_value()) << "the window was not closed";
    EXPECT_TRUE(*completeWhenHidden) << "the window closed before the curve was complete";
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.errors.empty());
    form->removeEventFilter(&watch);
}

TEST_F(TForm1Test, SaveWritesThePictureIntoTheFolderOfTheFileChosenLast)
{
    // With no picture yet, save writes nothing and reports nothing.
    form->Button12->click();
    EXPECT_FALSE(fs::exists(startFolder / "qsPlot.bmp"));
    EXPECT_TRUE(dialogs.errors.empty());

    const TempFolder elsewhere;
    const auto stage = QString::fromStdString(elsewhere.Write("flat.efc", Efc("0", "zero", "1", {"1"})));
    Choose(form->Button1, stage);
    form->Button11->click();
    form->Button12->click();
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_FALSE(fs::exists(startFolder / "qsPlot.bmp"));
    ASSERT_TRUE(fs::exists(elsewhere / "qsPlot.bmp"));
    // 1800 x 700 pixels at 3 bytes are 3,780,000 bytes, plus 54 bytes of bitmap headers. A row of
    // 5,400 bytes is a multiple of 4, so there is no padding.
    EXPECT_EQ(fs::file_size(elsewhere / "qsPlot.bmp"), 3780054u);
}

// Makes the save fail in three ways, with a good save in between to show that the form recovers.
// The errors add up over the test, so the good save is proved by the count staying at 2.
TEST_F(TForm1Test, AFailedSaveShowsItsErrorAndTheWindowGoesOn)
{
    form->Button11->click();  // a cleared picture: stage 1 has no path
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // A directory under the picture's name makes creating the file fail with EISDIR, even for
    // root, where taking away write permission would not.
    fs::create_directory(startFolder / "qsPlot.bmp");
    form->Button12->click();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], "ファイル \"" + (startFolder / "qsPlot.bmp").string() + "\". " +
                                     std::system_category().message(EISDIR) + " を作成できません.");

    fs::remove(startFolder / "qsPlot.bmp");
    // /dev/full can be opened but refuses writes with a full-disk error, so this reaches the write
    // failure and not the create failure above.
    fs::create_symlink("/dev/full", startFolder / "qsPlot.bmp");
    form->Button12->click();
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(dialogs.errors[1], "ストリームへの書き込みエラー.");

    fs::remove(startFolder / "qsPlot.bmp");
    form->SetStagePath(0, startFolder.Write("flat.efc", Efc("0", "zero", "1", {"1"})));
    form->Button11->click();
    form->Button12->click();
    EXPECT_EQ(dialogs.errors.size(), 2u);
    EXPECT_EQ(fs::file_size(startFolder / "qsPlot.bmp"), 3780054u);

    // The folder of the file chosen last, deleted before the save: the error still names it.
    auto doomed = std::make_unique<TempFolder>();
    // Copied before the reset below, because the expected message still needs the folder's name
    // when the TempFolder is gone.
    const auto folder = doomed->Path();
    Choose(form->Button1, QString::fromStdString(doomed->Write("flat.efc", Efc("0", "zero", "1", {"1"}))));
    doomed.reset();
    form->Button12->click();
    ASSERT_EQ(dialogs.errors.size(), 3u);
    EXPECT_EQ(dialogs.errors[2], "ファイル \"" + (folder / "qsPlot.bmp").string() + "\". " +
                                     std::system_category().message(ENOENT) + " を作成できません.");
}

// The save never turns a stage file into a picture, and a full disk leaves the old picture whole.
TEST_F(TForm1Test, SaveNeitherWritesOverAStageFileNorLosesTheOldPicture)
{
    const std::string stageText = Efc("0", "zero", "1", {"1"});
    const auto stage = startFolder.Write("hb.efc", stageText);
    const auto unused = startFolder.Write("unused.efc", stageText);
    form->SetStagePath(0, stage);
    form->SetStagePath(2, unused);  // not in use at x2, a stage file all the same
    form->Button11->click();
    const auto saved = startFolder / "qsPlot.bmp";
    // Points qsPlot.bmp at a stage file through a symbolic link, so comparing names alone would
    // miss the clash. The relative targets resolve in the link's own folder, startFolder.
    for (const auto& [link, named] : {std::pair{"hb.efc", stage}, {"unused.efc", unused}}) {
        SCOPED_TRACE(link);
        fs::remove(saved);
        fs::create_symlink(link, saved);
        // Messages gather across the passes, so they are emptied to compare this save's message
        // alone.
        dialogs.messages.clear();
        form->Button12->click();
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"\"" + saved.string() + "\" は係数ファイル \"" + named +
                                                             "\" なので保存できません。"});
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_EQ(Contents(stage), stageText);
        EXPECT_EQ(Contents(unused), stageText);
        // The link itself must remain too: a save that swapped in a new file would leave the stage
        // file intact but lose the link.
        EXPECT_TRUE(fs::is_symlink(saved));
    }
    fs::remove(saved);

    const auto small = startFolder / "small";
    fs::create_directory(small);
    // 8k is two pages of 4 KiB, one for the stage file and one for the old picture. Mounting needs
    // privileges, so the rest is skipped without them; the link checks above have run by then.
    if (std::system(("mount -t tmpfs -o size=8k tmpfs '" + small.string() + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    }
    // Choosing the file moves the working directory onto the small disk, so the save below aims
    // there.
    Choose(form->Button1, QString::fromStdString((small / "flat.efc").string()));
    std::ofstream(small / "flat.efc") << stageText;
    form->Button11->click();
    std::ofstream(small / "qsPlot.bmp") << "an earlier picture";  // the last free page
    form->Button12->click();
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"ストリームへの書き込みエラー."});
    EXPECT_EQ(Contents(small / "qsPlot.bmp"), "an earlier picture");
    // The stage file and the old picture are the two entries; a third would be a partial file left
    // by the failed save.
    EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 2);
    // Leaves the small disk first, as a file system that holds a process's working directory is
    // busy and cannot be unmounted.
    QDir::setCurrent(QString::fromStdString(startFolder.Path().string()));
    std::system(("umount '" + small.string() + "'").c_str());
}

}  // namespace
}  // namespace qsplot
