/*
 * Carries one visit row of the dbVISITA table from entry to exit. openVisit fills a new row and
 * leaves it in insert state. requireVisitRegisters then checks, before that row is saved, that the
 * registers it names still exist. requireClosingDoorman and closeVisit end the visit, and
 * badgeGoesBack says afterwards whether the visitor's badge is freed. The badge checks share the
 * dbCHECK query: badgeInUseWithinUnit holds the number on the driver before openBadgeCheck reads
 * it, and refusals are shown in a warning box, marked as shown and thrown as zdb::DbError.
 */
#include "desk/visitroad.h"
#include "data/dms.h"
#include "data/registerinuse.h"
#include "desk/gridpaint.h"
#include "platform/db/dataset.h"
#include "platform/db/moment.h"
#include "platform/ui/messagebox.h"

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

// An exit before its entry gives a negative difference, which max clamps to 0; an entry at 08:00
// with an exit at 10:30 gives 02:30, and an exit two minutes before the entry gives 0.
zdb::Moment stayLength(zdb::Moment entry, zdb::Moment exit) { return std::max<zdb::Moment>(0, exit - entry); }

void openBadgeCheck(const QVariant &number)
{
    zdb::Query *q = DM->dbCHECK;
    q->close();
    // The SQL text is cleared and rebuilt at each call, after the query is closed, so it holds
    // only this badge check whatever it held before.
    q->sql().clear();
    q->sql() << QStringLiteral(" SELECT dbVISITANTE.CRACHA ") << QStringLiteral(" FROM dbVISITANTE ")
             << QStringLiteral(" WHERE (((dbVISITANTE.CRACHA)=:Cracha)) ");
    zdb::Parameter &p = q->paramByName(QStringLiteral("Cracha"));
    // The parameter is typed Integer before its value is set, so the number is bound as an integer
    // whatever type the QVariant carries.
    p.type = zdb::Parameter::Type::Integer;
    p.setValue(number);
    q->open();
}

bool badgeInUseWithinUnit(const QVariant &number)
{
    // The hold on the badge number comes before the read, so the read happens under it; toLongLong
    // gives 0 for a value that is not a number.
    DM->dbCHECK->connection()->driver().holdKey(QStringLiteral("dbVISITANTE.CRACHA"), number.toLongLong());
    openBadgeCheck(number);
    // Any row means some visitor already holds the badge, and an empty result means it is free.
    return !DM->dbCHECK->isEmpty();
}

void closeVisit(qlonglong doorman)
{
    zdb::Table *visit = DM->dbVISITA;
    visit->edit();
    const QString nowText = zdb::nowText();
    // One text of now serves both SAIDA and the stay, so the saved exit and TEMPO_V agree to the
    // second.
    const zdb::Moment now = *zdb::parseMoment(nowText);
    visit->fieldByName(QStringLiteral("SAIDA"))->setAsString(nowText);
    visit->fieldByName(QStringLiteral("ZODAZADEFECHOU"))->setAsInteger(doorman);
    zdb::Field *entry = visit->fieldByName(QStringLiteral("ENTRADA"));
    // A visit with no ENTRADA gets a zero stay; otherwise the stay is stayLength from the entry to
    // now, clamped at zero.
    visit->fieldByName(QStringLiteral("TEMPO_V"))
        ->setAsDateTime(zdb::toDateTime(entry->isNull() ? 0 : stayLength(zdb::momentFrom(entry->asDateTime()), now)));
    zdb::Field *forecast = visit->fieldByName(QStringLiteral("SAIDA_P"));
    // ATRASO comes from overdue, given the forecast exit SAIDA_P (or no forecast when it is null)
    // and the same now as the exit.
    visit->fieldByName(QStringLiteral("ATRASO"))
        ->setAsBoolean(overdue(forecast->isNull() ? std::nullopt : std::optional(zdb::momentFrom(forecast->asDateTime())), now));
    // post saves the four fields written since edit in one step.
    visit->post();
}

void requireVisitRegisters()
{
    zdb::Table *visit = DM->dbVISITA;
    // Reads a named field of the current visit row as a QVariant.
    const auto value = [visit](const char *name) { return visit->fieldByName(QString::fromLatin1(name))->value(); };
    bool destinationGone = false;
    // The five keys go in this order; destinationGone is passed so that the destination's absence
    // can be told apart from the other registers.
    const QStringList gone = goneVisitRegisters(
        visit->connection()->driver(),
        {value("ID_VISITANTE"), value("ID_DESTINO"), value("ID_LOCAL"), value("ZODAZADEABRIU"), value("ZODAZADEFECHOU")},
        &destinationGone);
    if (gone.isEmpty())
        return;
    // The error is built once, shown, marked as shown and then thrown, so the box and the thrown
    // error carry the same text.
    const zdb::DbError refusal(goneVisitRegistersText(gone));
    zui::messageDlg(refusal.message(), zui::MsgType::Warning, zui::MbOk);
    refusal.markShown();
    // A destination deleted elsewhere leaves the list, so that another is chosen.
    if (destinationGone && DM->dbDESTINOS->active())
        DM->dbDESTINOS->requery();
    // The throw comes after the requery, so the destinations list is already fresh when the caller
    // handles the refusal.
    throw refusal;
}

void requireClosingDoorman(qlonglong doorman)
{
    // Only the closing doorman is checked: the other four keys are passed empty, and no
    // destination flag is asked for.
    const QStringList gone = goneVisitRegisters(DM->dbVISITA->connection()->driver(), {{}, {}, {}, {}, doorman});
    if (gone.isEmpty())
        return;
    const zdb::DbError refusal(goneExitRegistersText(gone));
    zui::messageDlg(refusal.message(), zui::MsgType::Warning, zui::MbOk);
    refusal.markShown();
    throw refusal;
}

bool badgeGoesBack(const QVariant &visitor)
{
    zdb::Driver &db = DM->dbVISITA->connection()->driver();
    // Answers every parameter name with visitor, so both statements bind :v to the same value.
    const auto key = [&](const QString &) { return visitor; };
    // The lock is taken only inside a transaction; the selected row is dropped, because only the
    // lock on it matters.
    if (db.inTransaction())
        (void)db.select(QStringLiteral("SELECT ID_VISITANTE FROM dbVISITANTE WHERE ID_VISITANTE = :v") +
                            rowLockClause(db, true),
                        key);
    const zdb::RowSet open = db.select(
        QStringLiteral("SELECT COUNT(*) FROM dbVISITA WHERE ID_VISITANTE = :v AND SAIDA IS NULL"), key);
    // An empty result or a count of zero both mean that no open visit remains; a count of 1 means
    // another visit without SAIDA is still open, and the badge stays with him.
    return open.rowCount() == 0 || open.value(0, 0).toLongLong() == 0;
}

} // namespace desk
