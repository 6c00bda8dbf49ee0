#include "registers/camerasettings.h"

#include <QLineEdit>

namespace camerasettings {

void FillComboFromList(QComboBox *combo, const QStringList &lines, int position)
{
    combo->clear();
    combo->addItems(lines);
    chooseItem(combo, position);
}

void chooseItem(QComboBox *combo, int position)
{
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
    // An editable list keeps typed text when told to choose nothing; the
    // choice must show, and a stale text would read back as a position.
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(QString());
}

int itemIndex(const QComboBox *combo)
{
    const int current = combo->currentIndex();
    if (!combo->isEditable())
        return current;
    const QString text = combo->currentText();
    if (current >= 0 && combo->itemText(current) == text)
        return current;
    // Typed text chooses the item it names, as picking that item would.
    return combo->findText(text, Qt::MatchFixedString);
}

bool registerCameraNumber(const QString &text, int *number)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (ok && number)
        *number = n;
    return ok;
}

} // namespace camerasettings
