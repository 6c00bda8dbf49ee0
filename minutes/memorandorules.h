#pragma once
// The rules of the minutes book that do not need the window: which of the
// contest and confirm buttons a memorandum offers, and whether a doorman who
// logged in may contest or confirm it.
#include <QString>

namespace minutes {

// What the window reads from the memorandum on view.
struct MemorandumView {
    bool onRow = false;          // a memorandum (saved or being written) is on view
    bool contested = false;      // CONSTESTA reads true
    bool contestMoment = false;  // DATA_C holds a moment
    bool confirmed = false;      // CONFIRMADO reads true
};

struct Buttons {
    bool contest = false;
    bool confirm = false;
};

// A memorandum not yet contested offers the contest; a contested one not yet
// confirmed offers the confirmation. With nothing on view there is nothing to
// contest or confirm.
Buttons buttonsFor(const MemorandumView &m);

enum class Verdict { Accepted, NoSuchDoorman, OwnMemorandum, NotTheAuthor };

// doormanId: the doorman the login found, empty when it found none;
// authorId: the memorandum's author, empty when it was written with nobody
// logged in at the console.
Verdict contestVerdict(const QString &doormanId, const QString &authorId);
Verdict confirmVerdict(const QString &doormanId, const QString &authorId);

// The warning that tells the doorman why he was refused (empty for Accepted).
QString refusalText(Verdict v);

} // namespace minutes
