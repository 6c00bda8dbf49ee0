#pragma once
// Moments as the program writes and reads them. A moment is kept as whole
// seconds from 1899-12-30 00:00:00, the day on which times of day and
// durations live, with no time zone: the desk's clock is the wall clock.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace zdb {

using Moment = std::int64_t;

Moment momentFrom(const QDateTime &dt);
QDateTime toDateTime(Moment m);

// "dd/MM/yyyy HH:mm:ss": the program's date-time text, fixed.
QString dateTimeText(const QDateTime &dt);
QString nowText();

// Parses the program's text and the other forms that reach the layer:
// "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "dd-MM-yyyy HH:mm:ss", "HH:mm:ss", "HH:mm",
// the storage form "yyyy-MM-dd HH:mm:ss" (and with a "T"). Fractions of a
// second are dropped. A time alone lands on 1899-12-30.
std::optional<Moment> parseMoment(const QString &text);

// Storage text for SQLite: "yyyy-MM-dd HH:mm:ss".
QString storageText(Moment m);

// For tests: replaces the wall clock.
void setClockOverride(std::optional<QDateTime> now);
QDateTime currentDateTime();

} // namespace zdb
