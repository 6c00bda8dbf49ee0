#pragma once
// The data steps of a visit's road through the data module's visit table,
// shared by the console's check-in and check-out and by whatever else opens
// visits the same way (the test desk, the benchmarks).
#include "platform/db/moment.h"

#include <QVariant>

namespace desk {

// A new visit row of visitor at place, entered by doorman, left unsaved in
// insert state. The entering doorman is also written as the closing one: the
// visit views join the closing doorman, so an open visit needs one to be listed.
void openVisit(const QVariant &visitor, const QVariant &place, const QVariant &doorman);

// The length of a stay from entry to exit, kept as a moment counted from day
// zero as the visit's TEMPO_V is. An exit earlier than its entry (a clock set
// back, two desks whose clocks differ) is kept as no stay at all, 00:00, never
// as a day less a few hours.
zdb::Moment stayLength(zdb::Moment entry, zdb::Moment exit);

// The badge query (dbCHECK) rebuilt for badge `number` and opened: a row for
// each visitor who holds that badge, the entering one included.
void openBadgeCheck(const QVariant &number);

// Inside the unit of writes that gives badge `number`: whether a visitor
// holds it, read once no other desk's unit giving that number is in its
// middle. The number stays with this unit until it ends, so that two desks
// confirming the same free badge at once never both give it.
bool badgeInUseWithinUnit(const QVariant &number);

// Closes the current visit row now, by doorman, and saves it: the exit, the
// closing doorman, the length of the stay and the late flag.
void closeVisit(qlonglong doorman);

// Before the pending visit row is saved, in the unit of writes that saves
// it: the visitor, his status, the destination, the place and the doormen
// it names are still registered (another desk may have deleted one since
// the visit was opened). When one is gone the save is refused, said in a
// warning box and thrown, marked as said; the destinations list is read
// again when the destination is among them.
void requireVisitRegisters();

// Before the current visit is closed by doorman, in the unit of writes that
// closes it: the doorman is still registered (the lists join the closing
// doorman). When he is gone the exit is refused, said in a warning box and
// thrown, marked as said.
void requireClosingDoorman(qlonglong doorman);

// Whether the exit just written in the open unit of writes takes the badge
// back from visitor: only when no other visit of his stays open, for he is
// still inside with the badge he holds. Inside the unit the visitor's row is
// locked first, so that no entry at another desk slips in between.
bool badgeGoesBack(const QVariant &visitor);

} // namespace desk
