#include "desk/visitroad.h"
#include "data/dms.h"
#include "desk/gridpaint.h"
#include "platform/db/dataset.h"
#include "platform/db/moment.h"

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

void closeVisit(qlonglong doorman)
{
    zdb::Table *visit = DM->dbVISITA;
    visit->edit();
    const QString nowText = zdb::nowText();
    const zdb::Moment now = *zdb::parseMoment(nowText);
    visit->fieldByName(QStringLiteral("SAIDA"))->setAsString(nowText);
    visit->fieldByName(QStringLiteral("ZODAZADEFECHOU"))->setAsInteger(doorman);
    // The length of the stay lives on the day the moments count from.
    const qint64 stay = visit->fieldByName(QStringLiteral("ENTRADA"))->asDateTime().secsTo(zdb::toDateTime(now));
    visit->fieldByName(QStringLiteral("TEMPO_V"))->setAsDateTime(zdb::toDateTime(0).addSecs(stay));
    zdb::Field *forecast = visit->fieldByName(QStringLiteral("SAIDA_P"));
    visit->fieldByName(QStringLiteral("ATRASO"))
        ->setAsBoolean(overdue(forecast->isNull() ? std::nullopt : std::optional(zdb::momentFrom(forecast->asDateTime())), now));
    visit->post();
}

} // namespace desk
