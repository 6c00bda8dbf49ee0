/*
 * Holds the SQL text each dataset in TDM is built with, one list item per clause. The report
 * queries carry a key condition of -1 and the check query a badge condition of -1. visitJoins is
 * the shared FROM chain for the three visit lists. Because those joins are inner joins, a visit
 * appears only when every key it names finds its row in status, visitor, both doorman aliases,
 * destination and place.
 */
#pragma once
// The statements the queries of the data module hold when the program starts.
// The visit views join the same tables, in the same select-list order, as one
// flat chain of inner joins.
#include <QStringList>

namespace designtext {

// Shared by dbLOGIN and dbSENHAS: the whole password table, unordered.
inline const QStringList login = {QStringLiteral("SELECT *"), QStringLiteral("FROM dbSENHA")};

// The LEFT JOIN keeps visitors whose status matches no row. This statement orders by ID_VISITANTE,
// while the search rebuilds it with the same joins ordered by NOME.
inline const QStringList filtro = {
    QStringLiteral("SELECT *"), QStringLiteral("FROM dbVISITANTE"),
    QStringLiteral("LEFT JOIN dbSTATUS ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS"),
    QStringLiteral("ORDER BY ID_VISITANTE ASC")};

// An inner join, so a visitor whose status finds no row is left out of the picker.
inline const QStringList visitanteR = {
    QStringLiteral("SELECT dbVISITANTE.*, dbSTATUS.*"),
    QStringLiteral("FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS=dbVISITANTE.ID_STATUS"),
    QStringLiteral("ORDER BY ID_VISITANTE ASC")};

// dbZODAZADE is joined twice: once as the doorman who opened the visit and once, as dbZODAZADE_1,
// as the one who closed it. The text names no :Inicial, :Final or :Tempo; TDM declares them by
// name as DateTime parameters.
inline const QStringList relatorio = {
    QStringLiteral("SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*, dbZODAZADE_1.*"),
    QStringLiteral("FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS "
                   "INNER JOIN dbVISITA ON dbVISITANTE.ID_VISITANTE = dbVISITA.ID_VISITANTE "
                   "INNER JOIN dbZODAZADE ON dbZODAZADE.ID_ZODAZADE = dbVISITA.ZODAZADEABRIU "
                   "INNER JOIN dbLOCAL ON dbLOCAL.ID_LOCAL = dbVISITA.ID_LOCAL "
                   "INNER JOIN dbZODAZADE AS dbZODAZADE_1 ON dbZODAZADE_1.ID_ZODAZADE = dbVISITA.ZODAZADEFECHOU"),
    QStringLiteral("WHERE dbVISITA.ID_VISITA = -1"), QStringLiteral("ORDER BY dbVISITA.ENTRADA DESC")};

inline const QStringList relatorio1 = {
    QStringLiteral("SELECT dbVISITANTE.*, dbSTATUS.*"),
    QStringLiteral("FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS=dbVISITANTE.ID_STATUS"),
    QStringLiteral("WHERE dbVISITANTE.ID_VISITANTE = -1"), QStringLiteral("ORDER BY dbVISITANTE.ID_VISITANTE ASC")};

inline const QStringList relatorio2 = {
    QStringLiteral("SELECT dbATA.*, dbZODAZADE.*, dbZODAZADE_1.*"),
    QStringLiteral("FROM dbATA INNER JOIN dbZODAZADE ON dbATA.ID_ZODAZADE = dbZODAZADE.ID_ZODAZADE "
                   "INNER JOIN dbZODAZADE AS dbZODAZADE_1 ON dbZODAZADE_1.ID_ZODAZADE = dbATA.ID_ZODAZADE_C"),
    QStringLiteral("WHERE dbATA.ID_ATA = -1"), QStringLiteral("ORDER BY DATA ASC")};

// Reads only the badge column, for a badge condition on one value.
inline const QStringList check = {QStringLiteral("SELECT dbVISITANTE.CRACHA"), QStringLiteral("FROM dbVISITANTE"),
                                  QStringLiteral("WHERE (((dbVISITANTE.CRACHA)=-1));")};

inline const QStringList visitantes = {
    QStringLiteral("SELECT dbVISITANTE.*, dbSTATUS.*"),
    QStringLiteral("FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS;")};

// Visit, visitor, status, both doormen, destination and place: every visit view.
inline const QString visitJoins = QStringLiteral(
    "FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS "
    "INNER JOIN dbVISITA ON dbVISITANTE.ID_VISITANTE = dbVISITA.ID_VISITANTE "
    "INNER JOIN dbZODAZADE ON dbZODAZADE.ID_ZODAZADE = dbVISITA.ZODAZADEABRIU "
    "INNER JOIN dbDESTINO ON dbDESTINO.ID_DESTINO = dbVISITA.ID_DESTINO "
    "INNER JOIN dbLOCAL ON dbLOCAL.ID_LOCAL = dbVISITA.ID_LOCAL "
    "INNER JOIN dbZODAZADE AS dbZODAZADE_1 ON dbZODAZADE_1.ID_ZODAZADE = dbVISITA.ZODAZADEFECHOU");

// Has no WHERE or ORDER BY. Its last item ends in a space, so text appended after it stays a
// separate word.
inline const QStringList ultimas = {
    QStringLiteral("SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*, dbZODAZADE_1.*, dbDESTINO.* "),
    visitJoins + QLatin1Char(' ')};

inline const QStringList visitas = {
    QStringLiteral("SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*, dbZODAZADE_1.*, dbDESTINO.*"),
    visitJoins,
    QStringLiteral("ORDER BY dbVISITA.ENTRADA DESC;")};

// Open visits only: an entry time is set and no exit time yet. From the destination it takes only
// DESCRICAO.
inline const QStringList nolocal = {
    QStringLiteral("SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbLOCAL.*, dbZODAZADE.*, dbZODAZADE_1.*, dbDESTINO.DESCRICAO"),
    visitJoins,
    QStringLiteral("WHERE (((dbVISITA.ENTRADA) Is Not Null) AND ((dbVISITA.SAIDA) Is Null))"),
    QStringLiteral("ORDER BY dbVISITA.ENTRADA DESC;")};

// Every destination, ordered by key.
inline const QStringList destinos = {QStringLiteral("SELECT *"), QStringLiteral("FROM dbDESTINO"),
                                     QStringLiteral("ORDER BY ID_DESTINO")};

} // namespace designtext
