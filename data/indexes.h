#pragma once
// The indexes the desk's statements rely on at gatehouse scale. The table
// scripts create them; a database made by an older script gets the missing
// ones at start, when its login may create them.
#include <QString>
#include <vector>

namespace zdb {
class Connection;
}

struct DeskIndex {
    QString name;
    QString table;
    QString column;
    // The key as each engine writes it, when it is more than the column.
    QString sqliteKey = {};
    QString postgresKey = {};
};

const std::vector<DeskIndex> &deskIndexes();

// Creates the indexes that are missing. A login that may not (a read-only
// file, a role that does not own the tables) leaves them as they are: the
// desk works without them, only slower. Gives the names it could not create.
QStringList createMissingIndexes(zdb::Connection &connection);
