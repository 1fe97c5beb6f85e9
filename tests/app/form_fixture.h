/*
 * Gives the window tests a real TForm1 whose boxes and file dialog are played by a script. A test
 * queues answers, works the window's own controls and then reads what ScriptedDialogs recorded.
 * The window starts with a temporary folder as the working directory, which is state of the whole
 * process and so is put back at the end.
 */
#pragma once

#include "app/tform1.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTest>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace qsplot::testing {

// Answers the window's boxes and dialog from a script and keeps what they were shown.
class ScriptedDialogs final : public UserDialogs {
public:
    struct Opening {
        QString folder;
        QString fileName;
    };

    void ShowMessage(const QString& text) override
    {
        messages.push_back(text.toStdString());
        NoteCursor();
    }
    void ShowError(const QString& text) override
    {
        errors.push_back(text.toStdString());
        NoteCursor();
    }
    std::optional<QString> ChooseOpenFile(const QString& folder, const QString& fileName) override
    {
        openings.push_back({folder, fileName});
        // An opening nobody queued an answer for fails the test, yet returns no file so that the
        // window can carry on.
        if (answers.empty()) {
            ADD_FAILURE() << "the file dialog opened unexpectedly";
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<Opening> openings;
    std::deque<std::optional<QString>> answers;
    // One entry per message or error box, in the order shown; the file dialog adds none.
    std::vector<std::optional<Qt::CursorShape>> cursorsAtBoxes;  // the override cursor, if any

private:
    void NoteCursor()
    {
        const QCursor* cursor = QApplication::overrideCursor();
        cursorsAtBoxes.push_back(cursor ? std::optional(cursor->shape()) : std::nullopt);
    }
};

inline QString Example(const char* name) { return QString(QSPLOT_EXAMPLES_DIR) + "/" + name; }

// A window started in a folder of its own, the working directory restored afterwards.
class TForm1Test : public ::testing::Test {
protected:
    // The old directory is read here, before the body changes it.
    TForm1Test() : previous_(QDir::currentPath())
    {
        QDir::setCurrent(QString::fromStdString(startFolder.Path().string()));
        form = std::make_unique<TForm1>(dialogs);
        // Keyboard input and completion need a shown, active window.
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // This body runs before the members are destroyed, so the process has left startFolder by the
    // time that folder object ends.
    ~TForm1Test() override { QDir::setCurrent(previous_); }

    std::vector<bool> StageEnabled() const
    {
        std::vector<bool> enabled;  // buttons 2-4, paths 2-4, flats 2-4
        const auto& rows = form->StageRows();
        // The column is the outer loop, so the result is grouped by kind of control. Row 0 is left
        // out; with two stages in use each group reads true, false, false.
        for (std::size_t column = 0; column < 3; ++column) {
            for (std::size_t s = 1; s < rows.size(); ++s) enabled.push_back(rows[s].Controls()[column]->isEnabled());
        }
        return enabled;
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int i = 0; i < 4; ++i) labels.push_back(form->RadioGroup2->Item(i)->text().toStdString());
        return labels;
    }
    // Index 0 puts four stages in use, index 3 only one.
    void SelectMultiple(int index) { form->RadioGroup2->Item(index)->click(); }
    void SelectMode(int index) { form->RadioGroup1->Item(index)->click(); }
    // The bundled x16 cascade in every row, the next curve in red.
    void ChooseTheX16ExamplesInRed()
    {
        SelectMultiple(0);
        const char* const names[] = {"hb64_2fs.efc", "hb20_4fs.efc", "hb12_8fs.efc", "hb10_16fs.efc"};
        // Every row takes the name at its own index, so there must be no more rows than names.
        for (std::size_t s = 0; s < form->StageRows().size(); ++s) form->SetStagePath(s, Example(names[s]).toStdString());
        form->ComboBox1->setCurrentIndex(1);
    }
    void Choose(QPushButton* button, const std::optional<QString>& answer)
    {
        // Queued before the click, because click() runs the handler, and with it the dialog,
        // before it returns.
        dialogs.answers.push_back(answer);
        button->click();
    }

    // The order matters: members end in reverse, so the window goes before the dialogs it was
    // given, and the folder last.
    TempFolder startFolder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

private:
    QString previous_;
};

}  // namespace qsplot::testing
