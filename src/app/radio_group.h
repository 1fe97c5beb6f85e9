#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

#include <vector>

namespace qsplot {

// A captioned frame with one column of radio items. Clicked() is raised only when the user
// selects an item that was not selected, by mouse or keyboard; setting the selection from code
// and replacing item texts raise nothing.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    int ItemIndex() const { return buttons_.checkedId(); }
    void SetItemIndex(int index);
    void SetItemText(int index, const QString& text);
    QRadioButton* Item(int index) const { return items_[static_cast<std::size_t>(index)]; }

signals:
    void Clicked();

private:
    QButtonGroup buttons_;
    std::vector<QRadioButton*> items_;
    bool settingFromCode_ = false;
};

}  // namespace qsplot
