/*
 * Converts between QDateTime and Moment, whole seconds from 1899-12-30 midnight, and reads and
 * prints the program's date texts. toDateTime inverts momentFrom. parseMoment builds a date and
 * time from the pattern's captures, then passes them through momentFrom. currentDateTime returns
 * the test override when one is set, else the wall clock in whole seconds.
 */
#include "platform/db/moment.h"

#include <QRegularExpression>

namespace zdb {

namespace {
const QDate kBase(1899, 12, 30);
std::optional<QDateTime> g_clock;
} // namespace

Moment momentFrom(const QDateTime &dt)
{
    // Milliseconds are dropped; earlier dates give negatives: 1899-12-29 12:00 gives -86400 +
    // 43200 = -43200.
    return kBase.daysTo(dt.date()) * 86400LL + dt.time().msecsSinceStartOfDay() / 1000;
}

QDateTime toDateTime(Moment m)
{
    // Division truncates toward zero, so a negative remainder moves to the day before: -43200
    // gives days -1, secs 43200.
    Moment days = m / 86400;
    Moment secs = m % 86400;
    if (secs < 0) {
        secs += 86400;
        days -= 1;
    }
    return QDateTime(kBase.addDays(days), QTime(0, 0).addSecs(int(secs)));
}

QString dateTimeText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString nowText() { return dateTimeText(currentDateTime()); }

void setClockOverride(std::optional<QDateTime> now) { g_clock = std::move(now); }

QDateTime currentDateTime()
{
    if (g_clock)
        return *g_clock;
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped so the value matches what a moment holds.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

std::optional<Moment> parseMoment(const QString &input)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(?:(\d{1,4})[/\-.](\d{1,2})[/\-.](\d{1,4}))?(?:[ T]+)?)"
                       R"((?:(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,]\d+)?)?)?\s*$)"));
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QDate date = kBase;
    if (!m.captured(1).isEmpty()) {
        int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
        // "yyyy-MM-dd" when the first number has four digits, else day first.
        date = m.captured(1).size() == 4 ? QDate(a, b, c) : QDate(c < 100 ? 2000 + c : c, b, a);
        if (!date.isValid())
            return std::nullopt;
    } else if (m.captured(4).isEmpty()) {
        return std::nullopt;
    }
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        // Missing seconds read 0; an impossible time such as "25:00" is refused.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return momentFrom(QDateTime(date, time));
}

QString storageText(Moment m)
{
    return toDateTime(m).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace zdb
