#include "app/radio_group.h"

#include <QVBoxLayout>

namespace qsplot {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], this);
        buttons_.addButton(item, i);
        column->addWidget(item);
        items_.push_back(item);
    }
    connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !settingFromCode_) emit Clicked();
    });
}

void RadioGroup::SetItemIndex(int index)
{
    settingFromCode_ = true;
    buttons_.button(index)->setChecked(true);
    settingFromCode_ = false;
}

void RadioGroup::SetItemText(int index, const QString& text) { items_[static_cast<std::size_t>(index)]->setText(text); }

}  // namespace qsplot
