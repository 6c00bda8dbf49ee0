#include "desk/visitroad.h"
#include "data/dms.h"
#include "desk/gridpaint.h"
#include "platform/db/dataset.h"
#include "platform/db/moment.h"

#include <algorithm>

namespace desk {

void openVisit(const QVariant &visitor, const QVariant &place, const QVariant &doorman)
{
    zdb::Table *visit = DM->dbVISITA;
    visit->insert();
    visit->fieldByName(QStringLiteral("ID_VISITANTE"))->setValue(visitor);
    visit->fieldByName(QStringLiteral("ID_LOCAL"))->setValue(place);
    visit->fieldByName(QStringLiteral("ZODAZADEABRIU"))->setValue(doorman);
    visit->fieldByName(QStringLiteral("ZODAZADEFECHOU"))->setValue(doorman);
    visit->fieldByName(QStringLiteral("DATA"))->setAsString(zdb::nowText());
    visit->fieldByName(QStringLiteral("ENTRADA"))->setAsString(zdb::nowText());
}

zdb::Moment stayLength(zdb::Moment entry, zdb::Moment exit) { return std::max<zdb::Moment>(0, exit - entry); }

void openBadgeCheck(const QVariant &number)
{
    zdb::Query *q = DM->dbCHECK;
    q->close();
    q->sql().clear();
    q->sql() << QStringLiteral(" SELECT dbVISITANTE.CRACHA ") << QStringLiteral(" FROM dbVISITANTE ")
             << QStringLiteral(" WHERE (((dbVISITANTE.CRACHA)=:Cracha)) ");
    zdb::Parameter &p = q->paramByName(QStringLiteral("Cracha"));
    p.type = zdb::Parameter::Type::Integer;
    p.setValue(number);
    q->open();
}

bool badgeInUseWithinUnit(const QVariant &number)
{
    DM->dbCHECK->connection()->driver().holdKey(QStringLiteral("dbVISITANTE.CRACHA"), number.toLongLong());
    openBadgeCheck(number);
    return !DM->dbCHECK->isEmpty();
}

void closeVisit(qlonglong doorman)
{
    zdb::Table *visit = DM->dbVISITA;
    visit->edit();
    const QString nowText = zdb::nowText();
    const zdb::Moment now = *zdb::parseMoment(nowText);
    visit->fieldByName(QStringLiteral("SAIDA"))->setAsString(nowText);
    visit->fieldByName(QStringLiteral("ZODAZADEFECHOU"))->setAsInteger(doorman);
    zdb::Field *entry = visit->fieldByName(QStringLiteral("ENTRADA"));
    visit->fieldByName(QStringLiteral("TEMPO_V"))
        ->setAsDateTime(zdb::toDateTime(entry->isNull() ? 0 : stayLength(zdb::momentFrom(entry->asDateTime()), now)));
    zdb::Field *forecast = visit->fieldByName(QStringLiteral("SAIDA_P"));
    visit->fieldByName(QStringLiteral("ATRASO"))
        ->setAsBoolean(overdue(forecast->isNull() ? std::nullopt : std::optional(zdb::momentFrom(forecast->asDateTime())), now));
    visit->post();
}

} // namespace desk
