#include "data/indexes.h"

#include "platform/db/connection.h"

#include <QStringList>

const std::vector<DeskIndex> &deskIndexes()
{
    static const std::vector<DeskIndex> list = {
        {QStringLiteral("IX_dbVISITANTE_CRACHA"), QStringLiteral("dbVISITANTE"), QStringLiteral("CRACHA")},
        // The keyword search ignores letter case; each engine's LIKE is
        // served by an index in its case-blind order.
        {QStringLiteral("IX_dbVISITANTE_PALAVRA"), QStringLiteral("dbVISITANTE"), QStringLiteral("PALAVRA"),
         QStringLiteral("PALAVRA COLLATE NOCASE"), QStringLiteral("lower(PALAVRA) text_pattern_ops")},
        // The visitor search list reads its keys in name order (and key
        // order among equal names); with the status its join asks for, the
        // index alone answers that read.
        {QStringLiteral("IX_dbVISITANTE_NOME"), QStringLiteral("dbVISITANTE"), QStringLiteral("NOME, ID_VISITANTE, ID_STATUS")},
        // A visitor's visits and his open ones. The exits alone are no way
        // to them: an engine that counts the exits as all different takes
        // "no exit yet" for a handful of rows, when a long history holds
        // thousands.
        {QStringLiteral("IX_dbVISITA_VISITANTE_SAIDA"), QStringLiteral("dbVISITA"), QStringLiteral("ID_VISITANTE, SAIDA, ENTRADA")},
        {QStringLiteral("IX_dbVISITA_ENTRADA"), QStringLiteral("dbVISITA"), QStringLiteral("ENTRADA")},
        {QStringLiteral("IX_dbVISITA_SAIDA"), QStringLiteral("dbVISITA"), QStringLiteral("SAIDA")},
    };
    return list;
}

QStringList createMissingIndexes(zdb::Connection &connection)
{
    QStringList failed;
    zdb::Driver &driver = connection.driver();
    const auto none = [](const QString &) { return QVariant(); };
    for (const DeskIndex &ix : deskIndexes()) {
        // Asking first keeps a login without the right to create from even
        // trying when the index is there.
        const QString present =
            driver.engine() == zdb::Engine::SQLite
                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND lower(name) = lower('%1')")
                : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                 "AND indexname = lower('%1')");
        try {
            if (driver.select(present.arg(ix.name), none).rowCount() > 0)
                continue;
            const QString key = driver.engine() == zdb::Engine::SQLite ? ix.sqliteKey : ix.postgresKey;
            driver.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(ix.name, ix.table, key.isEmpty() ? ix.column : key),
                           none, ix.table);
        } catch (const std::exception &) {
            failed << ix.name;
        }
    }
    return failed;
}
