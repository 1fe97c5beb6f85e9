#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

#include <vector>

namespace qsplot {

// A captioned frame with one column of radio items. Clicked() is raised only when the user
// selects an item that was not selected, by mouse or keyboard; setting the selection from code
// and replacing item texts raise nothing. The group is one tab stop, on its selected item; the
// arrow keys select the item before or after it, wrapping round.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    int ItemIndex() const { return buttons_.checkedId(); }
    int ItemCount() const { return static_cast<int>(items_.size()); }
    void SetItemIndex(int index);
    void SetItemText(int index, const QString& text);
    QRadioButton* Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
    // Fits the title in the group's present size, then each item's caption in its item.
    void FitCaptions();

signals:
    void Clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectByArrow(int step);
    void KeepTabStopOnSelection();

    QButtonGroup buttons_;
    std::vector<QRadioButton*> items_;
    bool settingFromCode_ = false;
};

}  // namespace qsplot
