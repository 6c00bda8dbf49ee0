#pragma once
// The widest texts the desk's grid columns hold in practice, by field, for
// zui::DBGrid::fitColumns: every window that lists visits, visitors,
// destinations or moments widens its columns to the same texts. Names,
// companies and other free text are left out: they keep the widths their
// grids give them and are cut at their end.
#include <QHash>
#include <QString>

namespace desk {

// A moment to the second, with the widest digits; its first ten characters
// are the day alone.
QString widestMoment();

// A whole key (places, destinations, statuses, doormen, logins, the agenda,
// memoranda, visitors, visits): the largest either engine holds, so that no
// key shows cut, as another.
QString widestKey();

// The visit lists: ID_VISITA (a whole key),
// ENTRADA, SAIDA, SAIDA_P, TEMPO_V (a stay of weeks), STATUS.
QHash<QString, QString> visitWidest();

// The visitor lists: ID_VISITANTE (a whole key), CRACHA (any badge the
// desk takes, ten digits), RG, CPF, the allowed times ENTRADA, SAIDA, PERIODO, STATUS.
QHash<QString, QString> visitorWidest();

// Lists with a telephone pair and a key, as the destinations and the agenda
// have: the key and FONE1, FONE2 as their edit mask writes them.
QHash<QString, QString> phoneListWidest(const QString &keyField);

} // namespace desk
