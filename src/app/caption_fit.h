#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRect>

namespace qsplot {

// The width a button's caption has beside its frame or its indicator, as the style lays it out.
int CaptionRoom(const QAbstractButton& button);

// Where the style puts a group's title, in the group's own coordinates.
QRect TitleRect(const QGroupBox& group);

// The width the caption takes in the control's font.
int CaptionWidth(const QWidget& control, const QString& caption);

// Captions stay within the controls the design gave them: where the face the system found is
// wider than the design's, the caption is set a pixel smaller at a time until it fits, and so
// stays whole and readable instead of being cut off.
void FitCaption(QAbstractButton& button);

void FitTitle(QGroupBox& group);

// A label takes the size of its text in its final font, at most `designedWidth` wide.
void FitLabel(QLabel& label, int designedWidth);

}  // namespace qsplot
