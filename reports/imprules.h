#pragma once
// Small rules of the printed layouts, kept apart from the layouts so that they
// can be checked on their own.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace imprules {

// The badge's occupation line for a visitor's FUNCAO. An empty value gives an
// empty line; a value outside the known occupations keeps `previous`, the
// text of the badge printed before.
QString occupationText(const QVariant &funcao, const QString &previous);

// A visit's length, stored as a moment counted from day zero, as
// hours:minutes:seconds. Hours run past 23: a stay of a day and more must not
// print as a short one. No length prints as 00:00:00.
QString stayText(const QDateTime &length);

// The picture a badge shows as the visitor's photo: the portrait file in the
// photo folder, else the main picture file; empty when neither exists.
QString badgePhotoFile(const QString &photoFolder, const QString &visitorId, const QString &mainPicture);

} // namespace imprules
