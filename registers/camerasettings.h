#pragma once
// The rules of the camera settings page that need no window: how a list of the
// camera's choices is filled and read back as a position, and what the
// register camera box must hold before anything is stored.
#include <QComboBox>
#include <QStringList>

namespace camerasettings {

// Replaces the list's items by `lines`; chooses `position` when the list has
// items and the position is one of them, else chooses nothing.
void FillComboFromList(QComboBox *combo, const QStringList &lines, int position);

// Makes `position` the chosen item; a position outside the list chooses nothing.
void chooseItem(QComboBox *combo, int position);

// The chosen item's position; -1 when nothing is chosen, also when the text
// typed into an editable list names none of its items.
int itemIndex(const QComboBox *combo);

// The register camera number in the box's text; false when the text holds no
// whole number (the box can be emptied).
bool registerCameraNumber(const QString &text, int *number);

} // namespace camerasettings
