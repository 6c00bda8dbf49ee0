#pragma once
// Display formats and edit masks in the class library's notation.
#include <QDateTime>
#include <QString>

namespace zdb {

// "dd/mm/yyyy hh:nn", " HH:nn", "hh:mm:ss" ... (m after h is minutes; n minutes).
QString formatDateTime(const QString &format, const QDateTime &dt);
// The same for a length of time kept as a moment counted from day zero
// (1899-12-30 00:00): its hours are the whole hours elapsed and run past 23,
// so " HH:nn" shows a stay of 25 h 10 min as " 25:10", not as " 01:10".
QString formatLength(const QString &format, const QDateTime &length);
// "0", "0.00", "#,##0" ...
QString formatNumber(const QString &format, double v);

// An edit mask as a Qt input mask ("999.999.999-99;1;_" -> "999.999.999-99;_")
// and whether the literal characters are kept in the stored text.
struct QtMask {
    QString inputMask;
    bool keepLiterals = true;
    QChar blank = QLatin1Char('_');
};
QtMask translateEditMask(const QString &mask);
// The text to store from what the user typed in a masked box.
QString maskedValue(const QString &mask, const QString &shown);
// Whether a stored text is one the masked box can show as it is: every
// character in a place of the mask that takes it, the literals where the mask
// has them (with the literals kept), no character more or less. An empty
// text fits.
bool fitsEditMask(const QString &mask, const QString &value);
// Whether a masked box shows nothing but the mask's own literal characters:
// nothing was typed into it, so it stands for an empty value.
bool maskLeftBlank(const QString &mask, const QString &shown);

} // namespace zdb
