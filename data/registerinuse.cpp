/*
 * Guards deletes of register rows against rows of other tables that still name them, and checks
 * the saving of a visit against register rows that are already gone. A fixed table lists each
 * register with the tables and columns that point at its key. registerRowUsers counts those rows,
 * one COUNT per using table, and phrases the result; refuseDeleteOfRowInUse turns a non-empty
 * result into a refusal that is shown and thrown. goneVisitRegisters checks each key a new visit
 * names, and the text builders phrase its result for an entry or an exit. Inside a unit of writes
 * each existence check also takes the row lock that rowLockClause picks.
 */
#include "data/registerinuse.h"

#include "platform/db/dataset.h"
#include "platform/ui/messagebox.h"

#include <QStringList>
#include <vector>

namespace {

// Rows of another table that name a register row, in one or more columns.
struct Users {
    // The columns are joined with OR in one COUNT, so a row that names the key in several of them
    // is counted once. `one` and `many` are the singular and plural nouns picked by that count.
    const char *table;
    std::vector<const char *> columns;
    const char *one, *many; // "visita", "visitas"
};

struct Register {
    const char *table, *key;
    const char *thisOne; // "Este destino"
    // The users are counted and said in this order, joined by " e ".
    std::vector<Users> users;
};

const std::vector<Register> &registers()
{
    // Built once, on the first call; registerOf hands out pointers into it, which stay valid for
    // the rest of the run.
    static const std::vector<Register> list = {
        {"dbSTATUS", "ID_STATUS", "Este status", {{"dbVISITANTE", {"ID_STATUS"}, "visitante", "visitantes"}}},
        {"dbDESTINO", "ID_DESTINO", "Este destino", {{"dbVISITA", {"ID_DESTINO"}, "visita", "visitas"}}},
        {"dbVISITANTE", "ID_VISITANTE", "Este visitante", {{"dbVISITA", {"ID_VISITANTE"}, "visita", "visitas"}}},
        {"dbLOCAL", "ID_LOCAL", "Este local", {{"dbVISITA", {"ID_LOCAL"}, "visita", "visitas"}}},
        // The memoranda report joins its author and its contesting doorman
        // the same way.
        {"dbZODAZADE",
         "ID_ZODAZADE",
         "Este zodazade",
         {{"dbVISITA", {"ZODAZADEABRIU", "ZODAZADEFECHOU"}, "visita", "visitas"},
          {"dbATA", {"ID_ZODAZADE", "ID_ZODAZADE_C"}, "memorando", "memorandos"}}},
    };
    return list;
}

// Matches the name ignoring case. Any table not listed gives nullptr, which registerRowUsers
// treats as nothing using the row.
const Register *registerOf(const QString &table)
{
    for (const Register &r : registers())
        if (table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

// Whether row `key` of `table` is there, locked as `forDelete` says inside a unit.
bool rowThere(zdb::Driver &db, const char *table, const char *keyColumn, const QVariant &key, bool forDelete)
{
    // For example, dbLOCAL with forDelete false, inside a unit on a non-SQLite engine, gives
    // "SELECT ID_LOCAL FROM dbLOCAL WHERE ID_LOCAL = :k FOR KEY SHARE". Outside a unit no lock is
    // asked for.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :k").arg(QLatin1String(keyColumn), QLatin1String(table)) +
                        (db.inTransaction() ? rowLockClause(db, forDelete) : QString());
    // The binder returns the key for every parameter name, so each :k in the statement gets the
    // same value.
    return db.select(sql, [&](const QString &) { return key; }).rowCount() > 0;
}

QVariant oneValue(zdb::Driver &db, const QString &sql, const QVariant &key)
{
    const zdb::RowSet rows = db.select(sql, [&](const QString &) { return key; });
    // A null QVariant when no row matches, which the checks in goneVisitRegisters then skip as "no
    // key named".
    return rows.rowCount() > 0 ? rows.value(0, 0) : QVariant();
}

} // namespace

QString rowLockClause(const zdb::Driver &db, bool forDelete)
{
    if (db.engine() == zdb::Engine::SQLite)
        return {};
    return forDelete ? QStringLiteral(" FOR UPDATE") : QStringLiteral(" FOR KEY SHARE");
}

QString registerRowUsers(zdb::Driver &db, const QString &table, const QVariant &key)
{
    const Register *reg = registerOf(table);
    if (!reg || key.isNull())
        return {};
    // The result is ignored; the select is made only for its FOR UPDATE lock, so the counts below
    // stay true until the delete.
    if (db.inTransaction())
        (void)rowThere(db, reg->table, reg->key, key, true);
    QStringList said;
    for (const Users &u : reg->users) {
        QStringList where;
        for (const char *column : u.columns)
            where << QStringLiteral("%1 = :k").arg(QLatin1String(column));
        // For dbZODAZADE with 3 visits and 1 memorandum naming the doorman, this runs "SELECT
        // COUNT(*) FROM dbVISITA WHERE ZODAZADEABRIU = :k OR ZODAZADEFECHOU = :k" and then the
        // dbATA count, and the result reads "3 visitas e 1 memorando".
        const qlonglong n =
            oneValue(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(u.table), where.join(QStringLiteral(" OR "))),
                     key)
                .toLongLong();
        if (n > 0)
            said << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? u.one : u.many));
    }
    // Empty when every count was zero; callers read empty as "not in use".
    return said.join(QStringLiteral(" e "));
}

QString registerInUseText(const QString &table, const QString &users)
{
    const Register *reg = registerOf(table);
    const QString subject = reg ? QString::fromUtf8(reg->thisOne) : QStringLiteral("Este registro");
    return subject + QStringLiteral(" não pode ser apagado, pois está em uso por ") + users +
           QStringLiteral("!\rNada foi apagado.");
}

void refuseDeleteOfRowInUse(zdb::DataSet &ds, const QString &table, const QString &keyColumn)
{
    const QString users =
        registerRowUsers(ds.connection()->driver(), table, ds.fieldByName(keyColumn)->value());
    if (users.isEmpty())
        return;
    // The warning is shown here, then the error is marked as shown before it is thrown, so that
    // the throw aborts the delete without a second box.
    const zdb::DbError refusal(registerInUseText(table, users));
    zui::messageDlg(refusal.message(), zui::MsgType::Warning, zui::MbOk);
    refusal.markShown();
    throw refusal;
}

QStringList goneVisitRegisters(zdb::Driver &db, const VisitRegisters &visit, bool *destinationGone)
{
    QStringList gone;
    const auto check = [&](const QVariant &key, const char *table, const char *column, const char *what,
                           bool forWrite = false) {
        // A null key means the visit does not name that register, and it never counts as gone.
        const bool missing = !key.isNull() && !rowThere(db, table, column, key, forWrite);
        if (missing)
            gone << QString::fromUtf8(what);
        return missing;
    };
    // The visitor's row is written with the badge in the same unit.
    check(visit.visitor, "dbVISITANTE", "ID_VISITANTE", "o visitante", true);
    // `gone` is still empty here only when the visitor's row was found, so the status is read from
    // a row that exists. A visitor without a status yields a null key, and nothing is checked.
    if (!visit.visitor.isNull() && gone.isEmpty())
        check(oneValue(db, QStringLiteral("SELECT ID_STATUS FROM dbVISITANTE WHERE ID_VISITANTE = :k"), visit.visitor),
              "dbSTATUS", "ID_STATUS", "o status do visitante");
    const bool destination = check(visit.destination, "dbDESTINO", "ID_DESTINO", "o destino escolhido");
    if (destinationGone)
        *destinationGone = destination;
    check(visit.place, "dbLOCAL", "ID_LOCAL", "o local desta portaria");
    // Both are the doorman logged in, until the exit names its own.
    check(visit.opener, "dbZODAZADE", "ID_ZODAZADE", "o zodazade logado");
    // When closer and opener are the same key, one check is enough.
    if (visit.closer != visit.opener)
        check(visit.closer, "dbZODAZADE", "ID_ZODAZADE", "o zodazade logado");
    // Two different doormen that are both gone add the same text twice; only one is kept.
    gone.removeDuplicates();
    return gone;
}

QString goneVisitRegistersText(const QStringList &gone)
{
    // The verb follows the count: one item gives "não está mais cadastrado", two or more give "não
    // estão mais cadastrados".
    return QStringLiteral("A entrada não foi gravada, pois ") + gone.join(QStringLiteral(" e ")) +
           (gone.size() == 1 ? QStringLiteral(" não está mais cadastrado") : QStringLiteral(" não estão mais cadastrados")) +
           QStringLiteral("!\rNada foi gravado: corrija o cadastro ou escolha outro destino e confirme novamente.");
}

QString goneExitRegistersText(const QStringList &gone)
{
    return QStringLiteral("A saída não foi gravada, pois ") + gone.join(QStringLiteral(" e ")) +
           (gone.size() == 1 ? QStringLiteral(" não está mais cadastrado") : QStringLiteral(" não estão mais cadastrados")) +
           QStringLiteral("!\rNada foi gravado: entre com um zodazade cadastrado e registre a saída novamente.");
}
