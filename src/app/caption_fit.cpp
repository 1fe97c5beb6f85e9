/*
 * Shrinks the fonts of buttons, group boxes and labels until their captions fit. Each fitting
 * function hands ShrinkUntil a test that measures the control afresh in its current font, against
 * room taken from the style, the group's own rectangle or a given width. The font is changed in
 * place.
 */
#include "app/caption_fit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

namespace qsplot {

namespace {

// The smallest size a caption is set in to make it fit; below it text stops being readable.
constexpr int SmallestCaptionPixels = 8;

QStyle::SubElement ContentsOf(const QAbstractButton& button)
{
    if (qobject_cast<const QCheckBox*>(&button)) return QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(&button)) return QStyle::SE_RadioButtonContents;
    return QStyle::SE_PushButtonContents;
}

// Sets the control's font smaller until `fits` holds or the smallest size is reached.
template <typename Fits>
void ShrinkUntil(QWidget& control, Fits fits)
{
    QFont font = control.font();
    // A font sized in points reports a pixel size of -1, so the loop ends at once and leaves it
    // unchanged.
    while (!fits() && font.pixelSize() > SmallestCaptionPixels) {
        font.setPixelSize(font.pixelSize() - 1);
        // fits() reads the control's own font, so the new size must be set before the next test.
        control.setFont(font);
    }
}

}  // namespace

int CaptionRoom(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(ContentsOf(button), &option, &button).width();
}

QRect TitleRect(const QGroupBox& group)
{
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    return group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
}

int CaptionWidth(const QWidget& control, const QString& caption)
{
    return QFontMetrics(control.font()).horizontalAdvance(caption);
}

void FitCaption(QAbstractButton& button)
{
    ShrinkUntil(button, [&button] { return CaptionWidth(button, button.text()) <= CaptionRoom(button); });
}

void FitTitle(QGroupBox& group)
{
    ShrinkUntil(group, [&group] { return group.rect().contains(TitleRect(group)); });
}

void FitLabel(QLabel& label, int designedWidth)
{
    ShrinkUntil(label, [&label, designedWidth] { return CaptionWidth(label, label.text()) <= designedWidth; });
    // The test uses designedWidth, not the label's present width, so resizing can wait for the
    // final font.
    label.adjustSize();
}

}  // namespace qsplot
