/*
 * Builds the report page's statements as lists of text pieces: a head, a WHERE that leaves out the
 * -1 id, one AND condition per ticked filter and an ORDER BY. Id conditions are written from
 * numbers, while periods, lengths and picker texts stay as the parameters Inicial, Final, Tempo
 * and Filtro for the caller to bind. A builder returns nothing when a typed or chosen input fails
 * its check. The preview size question and its row limit live here too.
 */
#include "registers/relatoriofilters.h"
#include "data/designtexts.h"
#include "platform/db/sqltext.h"

#include <QLocale>
#include <QRegularExpression>

namespace relatorio {

namespace {

QString idCondition(const char *column, qlonglong id)
{
    // idCondition("dbLOCAL.ID_LOCAL", 3) gives " AND (dbLOCAL.ID_LOCAL = 3)".
    return QStringLiteral(" AND (%1 = %2)").arg(QLatin1String(column)).arg(id);
}

// Shared by both picker statements; the column condition goes between the join and the order.
const QString kPickerHead[] = {QStringLiteral(" SELECT * "), QStringLiteral(" FROM dbVISITANTE "),
                               QStringLiteral(" INNER JOIN dbSTATUS ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS ")};
const QString kPickerOrder = QStringLiteral(" ORDER BY NOME ASC ");

const QString kVisitorsHead[] = {
    QStringLiteral(" SELECT dbVISITANTE.*, dbSTATUS.* "),
    QStringLiteral(" FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS=dbVISITANTE.ID_STATUS ")};

} // namespace

const QStringList &comparisons()
{
    static const QStringList ops = {QStringLiteral(">"),  QStringLiteral("<"),  QStringLiteral("="),
                                    QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
    return ops;
}

bool isComparison(const QString &text) { return comparisons().contains(text); }

std::optional<QList<qlonglong>> idList(const QString &text)
{
    // Digits only, so signs, inner blanks and letters fail before any number is read.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QList<qlonglong> ids;
    // split keeps empty pieces, so "1,,2" or a trailing comma fails the digit test.
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString number = piece.trimmed();
        if (!digits.match(number).hasMatch())
            return std::nullopt;
        bool ok = false;
        const qlonglong id = number.toLongLong(&ok);
        // A digit string too long for 64 bits fails here.
        if (!ok)
            return std::nullopt;
        ids << id;
    }
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

qlonglong lookupId(const QVariant &key)
{
    bool ok = false;
    const qlonglong id = key.toLongLong(&ok);
    // A key that does not convert, such as a null one, gives 0.
    return ok ? id : 0;
}

bool previewAsksFirst(qlonglong rows)
{
    bool ok = false;
    // A variable that is unset, not a number, 0 or negative is ignored; "200" makes 201 rows ask.
    const int set = qEnvironmentVariableIntValue("ZELMORA_REPORT_ASK_ROWS", &ok);
    return rows > (ok && set > 0 ? qlonglong(set) : kPreviewAskAboveRows);
}

QString previewSizeQuestion(qlonglong rows, int pages, const QString &rowsNoun)
{
    // Brazilian grouping writes 12000 as "12.000".
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("O relatório terá %1 %2 (cerca de %3 %4). Deseja continuar?")
        .arg(brazil.toString(rows), rowsNoun, brazil.toString(pages),
             pages == 1 ? QStringLiteral("página") : QStringLiteral("páginas"));
}

QString periodText(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ') + lengthText(time);
}

// One hour five minutes gives "01:05:00".
QString lengthText(const QTime &time) { return time.toString(QStringLiteral("HH:mm:ss")); }

std::optional<QStringList> visitsQuery(const VisitFilters &f)
{
    QStringList sql = {
        QStringLiteral(" SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*, dbZODAZADE_1.*, dbDESTINO.* "),
        QLatin1Char(' ') + designtext::visitJoins + QLatin1Char(' '), QStringLiteral(" WHERE (ID_VISITA <> -1) ")};
    if (f.period)
        sql << (f.byExit ? QStringLiteral(" AND (dbVISITA.SAIDA BETWEEN :Inicial and :Final) ")
                         : QStringLiteral(" AND (dbVISITA.ENTRADA BETWEEN :Inicial and :Final) "));
    if (f.oneVisitor) {
        bool ok = false;
        const qlonglong id = f.visitorId.toLongLong(&ok);
        // With no visitor in the picker the id is null, and the search is refused rather than run
        // without that filter.
        if (f.visitorId.isNull() || !ok)
            return std::nullopt;
        sql << idCondition("dbVISITANTE.ID_VISITANTE", id);
    }
    if (f.openedBy)
        sql << idCondition("dbVISITA.ZODAZADEABRIU", f.openedById);
    if (f.closedBy)
        sql << idCondition("dbVISITA.ZODAZADEFECHOU", f.closedById);
    if (f.place)
        sql << idCondition("dbLOCAL.ID_LOCAL", f.placeId);
    if (f.late)
        sql << QStringLiteral(" AND (dbVISITA.ATRASO = TRUE) ");
    if (f.length) {
        // The comparison is written into the text, so it must be one of the six offered.
        if (!isComparison(f.comparison))
            return std::nullopt;
        // ">=" gives " AND (dbVISITA.TEMPO_V >= :Tempo)".
        sql << QStringLiteral(" AND (dbVISITA.TEMPO_V ") + f.comparison + QStringLiteral(" :Tempo)");
    }
    if (f.destination)
        sql << idCondition("dbDESTINO.ID_DESTINO", f.destinationId);
    sql << QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ");
    return sql;
}

std::optional<QStringList> visitorsQuery(const VisitorFilters &f)
{
    QStringList sql = {kVisitorsHead[0], kVisitorsHead[1], QStringLiteral(" WHERE ID_VISITANTE <> -1 ")};
    if (f.status)
        sql << idCondition("dbVISITANTE.ID_STATUS", f.statusId);
    if (f.ids) {
        const auto ids = idList(f.idText);
        if (!ids)
            return std::nullopt;
        QStringList numbers;
        for (qlonglong id : *ids)
            numbers << QString::number(id);
        // The numbers are written back from the parsed values: " 4, 012 " gives "IN (4, 12)".
        sql << QStringLiteral(" AND (dbVISITANTE.ID_VISITANTE IN (") + numbers.join(QStringLiteral(", ")) +
                   QStringLiteral("))");
    }
    sql << QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ");
    return sql;
}

QStringList memorandaQuery(const MemoFilters &f)
{
    QStringList sql = {QStringLiteral(" SELECT dbATA.*, dbZODAZADE.*, dbZODAZADE_1.* "),
                       QLatin1Char(' ') + designtext::relatorio2.at(1) + QLatin1Char(' '),
                       QStringLiteral(" WHERE dbATA.ID_ATA <> -1 ")};
    if (f.period)
        sql << QStringLiteral(" AND (DATA BETWEEN :Inicial and :Final) ");
    if (f.contested)
        sql << QStringLiteral(" AND (dbATA.CONSTESTA = TRUE) ");
    if (f.author)
        sql << idCondition("dbATA.ID_ZODAZADE", f.authorId);
    if (f.confirmer)
        sql << idCondition("dbATA.ID_ZODAZADE_C", f.confirmerId);
    sql << QStringLiteral(" ORDER BY DATA ASC ");
    return sql;
}

std::optional<QStringList> badgeQuery(const QVariant &visitorId)
{
    bool ok = false;
    const qlonglong id = visitorId.toLongLong(&ok);
    // Null or non-numeric ids give nothing, as in visitsQuery.
    if (visitorId.isNull() || !ok)
        return std::nullopt;
    return QStringList{kVisitorsHead[0], kVisitorsHead[1], QStringLiteral(" WHERE ID_VISITANTE = %1").arg(id)};
}

QStringList pickerQuery()
{
    return {kPickerHead[0], kPickerHead[1], kPickerHead[2], kPickerOrder};
}

QStringList pickerQuery(PickerColumn column)
{
    QString condition;
    switch (column) {
    case PickerColumn::Nome: condition = QStringLiteral(" WHERE NOME LIKE :Filtro ESCAPE '\\' "); break;
    case PickerColumn::Rg: condition = QStringLiteral(" WHERE RG LIKE :Filtro ESCAPE '\\' "); break;
    case PickerColumn::Cpf: condition = QStringLiteral(" WHERE CPF LIKE :Filtro ESCAPE '\\' "); break;
    case PickerColumn::Cracha:
        // CRACHA is cast to text so that LIKE can match against it.
        condition = QStringLiteral(" WHERE CAST(CRACHA AS VARCHAR(20)) LIKE :Filtro ESCAPE '\\' ");
        break;
    }
    return {kPickerHead[0], kPickerHead[1], kPickerHead[2], condition, kPickerOrder};
}

QString containsPattern(const QString &typed)
{
    // The escaped text sits between two % wildcards, matching it anywhere in the column.
    return QLatin1Char('%') + zdb::likeLiteral(typed) + QLatin1Char('%');
}

} // namespace relatorio
