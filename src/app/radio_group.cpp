#include "app/radio_group.h"

#include "app/caption_fit.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace qsplot {

namespace {

// +1 for the keys that go down the column, -1 for those that go up, 0 for any other key.
int ArrowStep(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Down:
    case Qt::Key_Right: return 1;
    case Qt::Key_Up:
    case Qt::Key_Left: return -1;
    default: return 0;
    }
}

}  // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], this);
        item->installEventFilter(this);
        buttons_.addButton(item, i);
        column->addWidget(item);
        items_.push_back(item);
    }
    connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked) return;
        KeepTabStopOnSelection();
        if (!settingFromCode_) emit Clicked();
    });
    KeepTabStopOnSelection();
}

// Qt moves the group's tab stop only when an item takes the focus, so a selection made before
// any item had it, or made from code, would leave Tab landing on another item.
void RadioGroup::KeepTabStopOnSelection()
{
    const int stop = std::max(ItemIndex(), 0);
    for (int i = 0; i < ItemCount(); ++i) Item(i)->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void RadioGroup::SetItemIndex(int index)
{
    settingFromCode_ = true;
    buttons_.button(index)->setChecked(true);
    settingFromCode_ = false;
}

void RadioGroup::FitCaptions()
{
    // The items keep the size the group had before its title was fitted.
    const QFont itemFont = font();
    FitTitle(*this);
    layout()->activate();
    for (QRadioButton* item : items_) {
        item->setFont(itemFont);
        FitCaption(*item);
    }
}

void RadioGroup::SetItemText(int index, const QString& text) { items_[static_cast<std::size_t>(index)]->setText(text); }

bool RadioGroup::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const int step = ArrowStep(key);
    if (step == 0 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    SelectByArrow(step);
    return true;
}

void RadioGroup::SelectByArrow(int step)
{
    const int from = ItemIndex() < 0 ? 0 : ItemIndex();
    QRadioButton* next = Item((from + step + ItemCount()) % ItemCount());
    next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (!next->isChecked()) next->click();
}

}  // namespace qsplot
