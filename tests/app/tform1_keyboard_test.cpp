#include "form_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

namespace qsplot {
namespace {

using testing::TForm1Test;

class TForm1KeyboardTest : public TForm1Test {
protected:
    // The tab stops in the order Tab visits them; each group stops on its selected item. The
    // chart's box takes the focus by a click only.
    std::vector<QWidget*> TabStops() const
    {
        return {form->Button1, form->Button2, form->Button3, form->Button4,
                form->Edit1, form->Edit2, form->Edit3, form->Edit4,
                form->CheckBox1, form->CheckBox2, form->CheckBox3, form->CheckBox4,
                form->RadioGroup1->Item(form->RadioGroup1->ItemIndex()),
                form->RadioGroup2->Item(form->RadioGroup2->ItemIndex()),
                form->Button11, form->Button12, form->CheckBox5, form->ComboBox1};
    }

    // Clicks on the item's caption, where a radio item takes clicks.
    static void ClickItem(RadioGroup* group, int index)
    {
        QRadioButton* item = group->Item(index);
        QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(8, item->height() / 2));
    }

    // The control that holds the focus, counting the colour box's text field as the box.
    static QWidget* Focused()
    {
        QWidget* focused = QApplication::focusWidget();
        if (focused && qobject_cast<QComboBox*>(focused->parentWidget())) return focused->parentWidget();
        return focused;
    }

    // Presses Tab (or Shift+Tab) once round the whole window from `from` and checks every stop.
    void ExpectTabCycle(QWidget* from, bool backwards)
    {
        const auto stops = TabStops();
        const auto start = std::find(stops.begin(), stops.end(), from);
        ASSERT_NE(start, stops.end());
        auto at = static_cast<std::ptrdiff_t>(start - stops.begin());
        const auto count = static_cast<std::ptrdiff_t>(stops.size());
        for (std::ptrdiff_t pressed = 1; pressed <= count; ++pressed) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            at = (at + (backwards ? count - 1 : 1)) % count;
            ASSERT_EQ(Focused(), stops[static_cast<std::size_t>(at)])
                << (backwards ? "Shift+Tab" : "Tab") << " pressed " << pressed << " times from stop "
                << (start - stops.begin()) << "; focus on " << Focused()->metaObject()->className();
        }
    }
};

TEST_F(TForm1KeyboardTest, FromTheWindowAsItOpensFourTabsReachTheSelectedRateChange)
{
    EXPECT_EQ(Focused(), form->Button1);
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), form->RadioGroup2->Item(3)) << "focus on " << Focused()->property("text").toString().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 2);
    EXPECT_EQ(Labels()[2], "x4");
    EXPECT_TRUE(form->Button2->isEnabled() && form->Edit2->isEnabled() && form->CheckBox2->isEnabled());
    EXPECT_FALSE(form->Button3->isEnabled());
}

TEST_F(TForm1KeyboardTest, TabVisitsTheControlsInOrderAfterAnyMixOfMouseAndKeys)
{
    // All four stages in use, so no stop is disabled; then clicks and keys in the groups.
    ClickItem(form->RadioGroup2, 2);
    QTest::keyClick(form->RadioGroup2->Item(2), Qt::Key_Up);
    QTest::keyClick(form->RadioGroup2->Item(1), Qt::Key_Up);
    ASSERT_EQ(form->RadioGroup2->ItemIndex(), 0);
    ASSERT_EQ(QApplication::focusWidget(), form->RadioGroup2->Item(0));
    ExpectTabCycle(form->RadioGroup2->Item(0), false);

    ClickItem(form->RadioGroup1, 1);
    ASSERT_EQ(form->RadioGroup1->ItemIndex(), 1);
    ExpectTabCycle(form->RadioGroup1->Item(1), true);

    QTest::mouseClick(form->CheckBox3, Qt::LeftButton);
    ExpectTabCycle(form->CheckBox3, false);
    QTest::mouseClick(form->Edit2, Qt::LeftButton);
    ExpectTabCycle(form->Edit2, true);

    // A selection made from code, with the focus elsewhere, moves the group's stop as well.
    form->RadioGroup1->SetItemIndex(0);
    ExpectTabCycle(form->Edit2, false);
}

TEST_F(TForm1KeyboardTest, ArrowKeysMoveTheSelectionAndRunTheHandlerAsAClickDoes)
{
    QSignalSpy multiple(form->RadioGroup2, &RadioGroup::Clicked);
    const struct {
        const char* name;
        Qt::Key key;
        int selected;  // x2 (3) is selected at the start
        std::vector<bool> enabled;  // buttons 2-4, paths 2-4, flats 2-4
    } presses[] = {
        {"Down", Qt::Key_Down, 0, std::vector<bool>(9, true)},  // past the last item to the first
        {"Right", Qt::Key_Right, 1, {true, true, false, true, true, false, true, true, false}},
        {"Up", Qt::Key_Up, 0, std::vector<bool>(9, true)},
        {"Left", Qt::Key_Left, 3, std::vector<bool>(9, false)},  // before the first to the last
        {"Up", Qt::Key_Up, 2, {true, false, false, true, false, false, true, false, false}},
    };
    form->RadioGroup2->Item(3)->setFocus(Qt::TabFocusReason);
    int runs = 0;
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        QTest::keyClick(QApplication::focusWidget(), press.key);
        EXPECT_EQ(form->RadioGroup2->ItemIndex(), press.selected);
        EXPECT_EQ(QApplication::focusWidget(), form->RadioGroup2->Item(press.selected));
        EXPECT_EQ(multiple.count(), ++runs);
        EXPECT_EQ(StageEnabled(), press.enabled);
    }

    // The mode's handler asks before it empties the paths, as it does for a click.
    form->SetStagePath(0, "/filters/stage1.efc");
    form->RadioGroup1->Item(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->RadioGroup1->Item(0), Qt::Key_Down);
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    EXPECT_EQ(form->RadioGroup2->Item(0)->text().toStdString(), "1/16");
}

TEST_F(TForm1KeyboardTest, ReturnAndKeypadEnterClickTheFocusedButton)
{
    form->RadioGroup2->Item(0)->click();
    for (QPushButton* button : {form->Button1, form->Button2, form->Button3, form->Button4, form->Button11,
                                form->Button12}) {
        SCOPED_TRACE(button->text().toStdString());
        QSignalSpy clicked(button, &QPushButton::clicked);
        dialogs.answers = {std::nullopt, std::nullopt};
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicked.count(), 2);
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(clicked.count(), 2);
    }
    EXPECT_EQ(dialogs.openings.size(), 8u);  // two for each stage button
    EXPECT_EQ(dialogs.messages.size(), 2u);  // each draw: stage 1 has no path
}

}  // namespace
}  // namespace qsplot
