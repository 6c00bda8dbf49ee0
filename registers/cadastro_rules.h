#pragma once
// Rules of the register window that tests reach without the window.
#include <QList>
#include <QString>
#include <QStringList>

namespace cadastro {

// Page indexes of PageControl1.
enum Page { Visitante = 0, Agenda, Local, Destino, Status, Zodazade, Senha, Relatorio, Configuracao };

// Whether the lock panel covers `page` while the administrator flag holds
// `adminFlag`: the visitor register and the agenda are always free, every
// other page opens only for "S".
bool lockCovers(int page, const QString &adminFlag);

// The visitor's authorised destinations as AP_VISITA keeps them: the ids in
// the picker's order, joined by ", " ("1, 4, 7").
QString destinationsText(const QList<qlonglong> &ids);

// The register camera number when it names a console camera (1 to 4), else 0.
int registerCamera(const QVariant &stored);

// The ten navigator hints, in button order.
QStringList navigatorHints();

} // namespace cadastro
