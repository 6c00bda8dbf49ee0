#pragma once
// Register rows in use. The visit lists join every register a visit or a
// visitor names with inner joins, so a register row they still name must not
// go: its visitors and visits would drop out of every list while they stay
// in the database. The desk checks it itself, in the unit of writes of the
// delete or of the visit, rather than by references in the table scripts:
// the databases made by older scripts have none, and SQLite would hold them
// only on a connection that asked for them.
#include "platform/db/driver.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zdb {
class DataSet;
}

// The lock that keeps a row read in a unit of writes as it was read until
// the unit ends: `forDelete` for a row the unit may delete or write, else a
// lock that only keeps the row from being deleted. Empty on SQLite, where a
// unit holds the whole database for itself from its start.
QString rowLockClause(const zdb::Driver &db, bool forDelete);

// What still uses the row `key` of register table `table` (dbSTATUS,
// dbDESTINO, dbVISITANTE, dbLOCAL, dbZODAZADE), counted in the database and
// said as the user reads it ("3 visitas e 1 memorando"); empty when nothing
// does, or when the table is no such register. Inside a unit of writes the
// row is first locked for the delete, so that no visit of another desk can
// name it between the count and the delete.
QString registerRowUsers(zdb::Driver &db, const QString &table, const QVariant &key);

// The refusal of the delete of a row of `table` that `users` still use.
QString registerInUseText(const QString &table, const QString &users);

// The delete rule of a register's dataset: a row still in use is not
// deleted; the refusal is said in a warning box and thrown, marked as said.
void refuseDeleteOfRowInUse(zdb::DataSet &ds, const QString &table, const QString &keyColumn);

// The registers a new visit names, as it is about to be saved.
struct VisitRegisters {
    QVariant visitor, destination, place, opener, closer;
};

// Which of the registers of the visit (and the visitor's status) are gone
// from the database, as the user reads them ("o destino escolhido"); none
// when all are there; `destinationGone` says whether the destination is
// among them. Inside a unit of writes they are locked against a delete until
// the unit ends, the visitor's row for a write.
QStringList goneVisitRegisters(zdb::Driver &db, const VisitRegisters &visit, bool *destinationGone = nullptr);

// The refusal of a visit whose registers `gone` are no longer there.
QString goneVisitRegistersText(const QStringList &gone);

// The refusal of an exit whose closing doorman (`gone`) is no longer there.
QString goneExitRegistersText(const QStringList &gone);
