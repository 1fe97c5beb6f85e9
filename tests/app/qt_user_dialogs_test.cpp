/*
 * Runs QtUserDialogs with real modal windows over a real TForm1. A box or dialog holds its caller
 * until it closes, so a test first arms WhenModalShown and then makes the call that opens the
 * window; the timer acts from inside the nested event loop. The tests cover the order in which
 * window and dialogs end, a name typed while the completer is open, and the title, place and
 * cursor of boxes.
 */
#include "app/qt_user_dialogs.h"

#include "app/cursor_override.h"
#include "app/tform1.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace qsplot {
namespace {

using testing::TempFolder;

const QString Title = "qsplot";

// Runs `act` on the modal window once it is shown; the box or dialog is then up inside its
// own exec(), so this is how a test answers it.
void WhenModalShown(std::function<void(QWidget&)> act)
{
    auto* poll = new QTimer;
    // 1000 ticks of 10 ms give the window about ten seconds to appear. The count is held through a
    // pointer because the lambda's own captures are const.
    auto deadline = std::make_shared<int>(1000);
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Deleted later and not at once, since this code runs inside the timer's own signal.
            poll->deleteLater();
            act(*modal);
        } else if (--*deadline == 0) {
            poll->deleteLater();
            ADD_FAILURE() << "no modal window was shown";
        }
    });
    poll->start(10);
}

void CloseWithEscape(QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Escape); }

// A window and its dialogs as main() makes them, in a folder of their own.
class RealDialogsTest : public ::testing::Test {
protected:
    RealDialogsTest() : previous_(QDir::currentPath())
    {
        QDir::setCurrent(QString::fromStdString(folder.Path().string()));
    }
    ~RealDialogsTest() override { QDir::setCurrent(previous_); }

    // Kept out of the constructor so that a test can put files in the folder first, or start
    // several windows in turn.
    void Start()
    {
        dialogs = std::make_unique<QtUserDialogs>(Title);
        form = std::make_unique<TForm1>(*dialogs);
        // The window needs the dialogs to be constructed, so they learn of their owner only
        // afterwards.
        dialogs->SetOwner(form.get());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    TempFolder folder;
    std::unique_ptr<QtUserDialogs> dialogs;
    std::unique_ptr<TForm1> form;

private:
    QString previous_;
};

TEST_F(RealDialogsTest, TheWindowAndItsDialogsEndInEitherOrderAfterTheFileDialogWasUsed)
{
    for (const bool windowFirst : {true, false}) {
        SCOPED_TRACE(windowFirst ? "window first, as main() ends" : "dialogs first");
        Start();
        WhenModalShown(CloseWithEscape);
        form->Button1->click();
        // Escape chose no file, so the path stays empty.
        EXPECT_TRUE(form->Edit1->text().isEmpty());
        if (windowFirst) {
            form.reset();
            dialogs.reset();
        } else {
            dialogs.reset();
            form.reset();
        }
        // Delivers events still posted after both are gone, so that trouble from them shows up in
        // this round and not in the next.
        QApplication::processEvents();
    }
}

TEST_F(RealDialogsTest, AFileChosenByATypedCompletedNameLeavesTheNextClickToTheWindow)
{
    folder.Write("hb64_2fs.efc", "");
    Start();
    const QString file = QString::fromStdString((folder / "hb64_2fs.efc").string());
    WhenModalShown([file](QWidget& dialog) {
        // Qt's own file dialog gives its name field this object name; a native dialog would have
        // no such child to find.
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        auto* files = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(name, nullptr);
        ASSERT_NE(files, nullptr);
        // The dialog lists its folder in a thread of its own; only a listed file completes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(file).isValid() && files->rowCount(files->index(file).parent()) > 0; }, 20000));
        QTest::keyClicks(name, "hb6");
        ASSERT_NE(name->completer(), nullptr);
        // Enter while the completer's list is still up closes the dialog.
        EXPECT_TRUE(QTest::qWaitFor([name] { return name->completer()->popup()->isVisible(); }, 20000));
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Returns only after the dialog has closed, so the path can be checked straight away.
    form->Button1->click();
    // No entry of the list was picked, so the dialog gives the name as typed.
    EXPECT_EQ(form->Edit1->text().toStdString(), (folder / "hb6").string());

    // A completer list left open would swallow this click to close itself, and the box would stay
    // unchecked.
    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(RealDialogsTest, BoxesStandCentredOnTheScreenWithTheTitleAndTheArrowCursor)
{
    Start();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* kind;
        std::function<void(UserDialogs&)> show;
    } boxes[] = {
        {"message", [](UserDialogs& d) { d.ShowMessage("指定されていないファイルがあります。"); }},
        {"error", [](UserDialogs& d) { d.ShowError("ファイルが見つかりません."); }},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.kind);
        // With a wait cursor already in force, the arrow seen during the box must have been laid
        // over it, and the wait cursor must be back afterwards.
        const CursorOverride busy(Qt::WaitCursor);
        bool seen = false;
        // Capturing by reference works because show() below does not return until the box is
        // closed.
        WhenModalShown([&](QWidget& shown) {
            seen = true;
            EXPECT_EQ(shown.windowTitle(), Title);
            const QPoint offCentre = shown.frameGeometry().center() - available.center();
            // Allows one pixel in each direction for the rounding of the two centres.
            EXPECT_LE(offCentre.manhattanLength(), 2) << "centre off by " << offCentre.x() << ", " << offCentre.y();
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            QTest::keyClick(&shown, Qt::Key_Return);
        });
        box.show(*dialogs);
        // Without this the test could pass with none of the checks in the lambda having run.
        EXPECT_TRUE(seen);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
}

}  // namespace
}  // namespace qsplot
