/*
 * Turns dates, lengths of time and numbers into text by format strings, and turns edit masks into
 * Qt input masks. One scanner serves both date and length formatting; the two differ only in where
 * the hours come from. The mask helpers each re-read the mask's parts, separated by ';': the
 * pattern, whether literals are stored, and the blank character. Each then walks the pattern
 * beside a text to translate it, strip it to the stored characters, check a stored text against
 * it, or tell an untouched box.
 */
#include "platform/db/displayformat.h"

#include "platform/db/moment.h"

#include <QLocale>

namespace zdb {

namespace {

// `elapsedHours`, when given, stands for the hours: a length's whole hours.
QString formatMoment(const QString &format, const QDateTime &dt, std::optional<Moment> elapsedHours)
{
    QString out;
    const int n = format.size();
    bool lastWasHour = false;
    // Each step takes a run of one letter with case ignored, so "dd" and "DD" read as the same
    // two-letter code, and i then skips the whole run.
    for (int i = 0; i < n;) {
        const QChar c = format[i].toLower();
        int run = 1;
        while (i + run < n && format[i + run].toLower() == c)
            ++run;
        // A quote copies everything up to its match as it stands, without the quotes; an unclosed
        // quote copies the rest of the format.
        if (format[i] == QLatin1Char('"') || format[i] == QLatin1Char('\'')) {
            const int end = format.indexOf(format[i], i + 1);
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd':
            // Four or more d give the long Brazilian Portuguese weekday name, three the short one,
            // two a zero-padded day and one the bare day.
            if (run >= 4)
                out += QLocale(QLocale::Portuguese, QLocale::Brazil).dayName(dt.date().dayOfWeek());
            else if (run == 3)
                out += QLocale(QLocale::Portuguese, QLocale::Brazil).dayName(dt.date().dayOfWeek(), QLocale::ShortFormat);
            else
                out += run == 2 ? QStringLiteral("%1").arg(dt.date().day(), 2, 10, QLatin1Char('0'))
                                : QString::number(dt.date().day());
            lastWasHour = false;
            break;
        case 'm':
            // m means minutes only right after an hour code, with ':' and ' ' allowed between: at
            // 09:05, "hh:mm" gives "09:05" while "dd/mm" gives the month "05"; three or more m
            // give the month's name.
            if (lastWasHour && run <= 2) {
                out += run == 2 ? QStringLiteral("%1").arg(dt.time().minute(), 2, 10, QLatin1Char('0'))
                                : QString::number(dt.time().minute());
            } else if (run >= 3) {
                out += QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(dt.date().month(),
                                                                              run == 3 ? QLocale::ShortFormat
                                                                                       : QLocale::LongFormat);
            } else {
                out += run == 2 ? QStringLiteral("%1").arg(dt.date().month(), 2, 10, QLatin1Char('0'))
                                : QString::number(dt.date().month());
            }
            lastWasHour = false;
            break;
        case 'y':
            // Up to two y give the year modulo 100, padded: 2024 with "yy" gives "24".
            out += run <= 2 ? QStringLiteral("%1").arg(dt.date().year() % 100, 2, 10, QLatin1Char('0'))
                            : QString::number(dt.date().year());
            lastWasHour = false;
            break;
        case 'h': {
            // For a length the elapsed hours are used as they are, with no modulo, so they can
            // pass 23.
            const qlonglong hours = elapsedHours ? *elapsedHours : dt.time().hour();
            out += run >= 2 ? QStringLiteral("%1").arg(hours, 2, 10, QLatin1Char('0')) : QString::number(hours);
            lastWasHour = true;
            break;
        }
        case 'n':
            out += run >= 2 ? QStringLiteral("%1").arg(dt.time().minute(), 2, 10, QLatin1Char('0'))
                            : QString::number(dt.time().minute());
            lastWasHour = false;
            break;
        case 's':
            out += run >= 2 ? QStringLiteral("%1").arg(dt.time().second(), 2, 10, QLatin1Char('0'))
                            : QString::number(dt.time().second());
            lastWasHour = false;
            break;
        default:
            out += QString(run, format[i]);
            // A separator keeps "h:mm" meaning minutes.
            if (!(c == QLatin1Char(':') || c == QLatin1Char(' ')))
                lastWasHour = false;
        }
        i += run;
    }
    return out;
}

} // namespace

QString formatDateTime(const QString &text, const QDateTime &dt) { return formatMoment(text, dt, std::nullopt); }

QString formatLength(const QString &text, const QDateTime &length)
{
    // The seconds divided by 3600 give the whole hours: 25 h 10 min is 90600 seconds, which shows
    // 25, while the minutes still come from the date-time itself.
    const Moment seconds = momentFrom(length);
    // Before day zero it cannot be a length: it shows as the moment it is.
    if (seconds < 0)
        return formatMoment(text, length, std::nullopt);
    return formatMoment(text, length, seconds / 3600);
}

QString formatNumber(const QString &format, double v)
{
    // Decimals are the characters after the first '.': "0.00" has its dot at 1 in a text of 4, so
    // 2 decimals; with no dot there are none.
    const int dot = format.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Thousands are grouped only when the format has a comma, so 1234 gives "1.234" with "#,##0"
    // and "1234" with "0"; the locale groups with '.' and marks decimals with ','.
    if (!format.contains(QLatin1Char(',')))
        br.setNumberOptions(QLocale::OmitGroupSeparator);
    return br.toString(v, 'f', decimals);
}

QtMask translateEditMask(const QString &mask)
{
    QtMask m;
    const QStringList parts = mask.split(QLatin1Char(';'));
    const QString pattern = parts.value(0);
    // Only a second part of "0" drops literals from the stored text; the third part's first
    // character replaces the default blank '_'.
    if (parts.size() > 1)
        m.keepLiterals = parts[1].trimmed() != QLatin1String("0");
    if (parts.size() > 2 && !parts[2].isEmpty())
        m.blank = parts[2][0];
    QString qt;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<'))
            continue; // blank placement and case are handled on save
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            qt += QLatin1Char('\\');
            qt += pattern[++i];
        } else if (c == QLatin1Char('0')) {
            qt += QLatin1Char('9');
        } else if (c == QLatin1Char('9')) {
            qt += QLatin1Char('0');
        } else if (QStringLiteral("AaCcLlXx#Hh>!<{}[]\\").contains(c)) {
            qt += QLatin1Char('\\');
            qt += c;
        } else {
            qt += c;
        }
    }
    // An empty pattern gives no Qt mask at all; otherwise the blank follows a ';', as in
    // "00/00;1;_" giving "99/99;_".
    m.inputMask = qt.isEmpty() ? QString() : qt + QLatin1Char(';') + m.blank;
    return m;
}

QString maskedValue(const QString &mask, const QString &shown)
{
    const QtMask m = translateEditMask(mask);
    if (m.keepLiterals)
        return shown;
    // Only the characters typed into the mask's positions.
    const QString pattern = mask.section(QLatin1Char(';'), 0, 0);
    QString out;
    int si = 0;
    // Pattern and shown text advance together, one position each. '!' takes no shown position, and
    // an escape uses two pattern characters but one shown one. Only 0 and 9 places are kept, minus
    // blanks: "00/00" over "12/3_" gives "123".
    for (int i = 0; i < pattern.size() && si < shown.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('!'))
            continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            ++si;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('9')) {
            if (shown[si] != m.blank && !shown[si].isSpace())
                out += shown[si];
        }
        ++si;
    }
    return out;
}

bool fitsEditMask(const QString &mask, const QString &value)
{
    if (value.isEmpty())
        return true;
    const QtMask m = translateEditMask(mask);
    const QString pattern = mask.section(QLatin1Char(';'), 0, 0);
    int vi = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<'))
            continue;
        // A literal is an escaped character or anything other than the place codes 0 9 # L l A a C
        // c.
        const bool literal = c == QLatin1Char('\\') || !QStringLiteral("09#LlAaCc").contains(c);
        if (literal) {
            const QChar wanted = c == QLatin1Char('\\') && i + 1 < pattern.size() ? pattern[++i] : c;
            // Without stored literals the text never holds them, so they are passed over without
            // reading the text.
            if (!m.keepLiterals)
                continue;
            if (vi >= value.size() || value[vi] != wanted)
                return false;
            ++vi;
            continue;
        }
        // Lowercase codes, 9 and # may stay empty; 0 and the uppercase codes must be filled.
        const bool optional = c.isLower() || c == QLatin1Char('9') || c == QLatin1Char('#');
        // Running out of text passes only when literals are dropped and the place is optional;
        // with literals kept, every place needs a character.
        if (vi >= value.size()) {
            // Without the literals a shorter text leaves optional places out.
            if (!m.keepLiterals && optional)
                continue;
            return false;
        }
        const QChar v = value[vi];
        const bool blank = v == QLatin1Char(' ') || v == m.blank;
        bool takes = false;
        switch (c.toUpper().toLatin1()) {
        case '0': takes = v.isDigit(); break;
        // Optional places also take a space or the blank character.
        case '9': takes = v.isDigit() || blank; break;
        case '#': takes = v.isDigit() || v == QLatin1Char('+') || v == QLatin1Char('-') || blank; break;
        case 'L': takes = v.isLetter() || (optional && blank); break;
        case 'A': takes = v.isLetterOrNumber() || (optional && blank); break;
        default: takes = true; break; // C, c: any character
        }
        if (!takes)
            return false;
        ++vi;
    }
    // Text left over after the pattern means no fit: "12/345" against "00/00;1" fails here.
    return vi == value.size();
}

bool maskLeftBlank(const QString &mask, const QString &shown)
{
    const QString pattern = mask.section(QLatin1Char(';'), 0, 0);
    QString literals;
    // The literals are what remains of the pattern once the case markers and the 0 and 9 places
    // are dropped, with escapes unwrapped.
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('0') ||
            c == QLatin1Char('9'))
            continue;
        if (c == QLatin1Char('\\')) {
            if (i + 1 < pattern.size())
                literals += pattern[++i];
            continue;
        }
        literals += c;
    }
    // The blanks of unfilled positions and the mask's own spaces say nothing.
    const QChar blank = translateEditMask(mask).blank;
    auto bare = [&blank](QString text) {
        text.remove(blank);
        text.remove(QLatin1Char(' '));
        return text;
    };
    // Both sides lose their blanks and spaces: with "00/00;1;_", a box showing "__/__" leaves "/"
    // on each side and counts as blank.
    return bare(shown) == bare(literals);
}

} // namespace zdb
