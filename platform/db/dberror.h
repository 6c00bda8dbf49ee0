#pragma once
#include <QString>
#include <stdexcept>

namespace zdb {

// A refusal or failure of the database or of the dataset layer. The message
// is the database's own text; kind, table and column come from the driver's
// native error code so that callers never match English texts.
class DbError : public std::runtime_error {
public:
    // Unreadable: the dataset refused a row itself, because a text typed for
    // one of its fields does not read as that field's type, or a text is
    // longer than its column holds; the message is the user's own
    // explanation, naming the box.
    // Storage: the machine, not the row, refused the work: a full disk, a
    // read-only file or file system, a failed read or write of the files.
    // ChangedElsewhere: an edit asked to be written only while some columns
    // still hold what was read, and another connection had changed them or
    // deleted the row; nothing was written.
    // Busy: another program or desk held the database or the rows past the
    // wait for them (a lock, a deadlock, a conflicting transaction); the same
    // work goes through once they are let go.
    // NoAnswer: the server took the statement and gave no answer in time; the
    // program gave the statement up and dropped the connection.
    // OutcomeUnknown: a commit was sent and neither its answer nor the
    // server could be had afterwards: the writes may or may not be saved.
    // TooLong: the server ended a statement that ran past its own bound for
    // one statement; nothing of it was saved.
    enum class Kind {
        Other,
        UniqueViolation,
        NotNullViolation,
        Connection,
        Unreadable,
        Storage,
        ChangedElsewhere,
        Busy,
        NoAnswer,
        OutcomeUnknown,
        TooLong,
    };

    explicit DbError(const QString &message, Kind kind = Kind::Other, const QString &nativeCode = {},
                     const QString &table = {}, const QString &column = {}, const QString &constraint = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind), m_native(nativeCode),
          m_table(table), m_column(column), m_constraint(constraint)
    {
    }

    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    QString nativeCode() const { return m_native; }
    // Upper case, as the program names them.
    QString table() const { return m_table; }
    QString column() const { return m_column; }
    QString constraint() const { return m_constraint; }

    // Set by whoever has already shown the refusal to the user (a post-error
    // rule), so that the application's handler does not show it again.
    void markShown() const { m_shown = true; }
    bool shown() const { return m_shown; }

private:
    QString m_message;
    Kind m_kind;
    QString m_native;
    QString m_table;
    QString m_column;
    QString m_constraint;
    mutable bool m_shown = false;
};

} // namespace zdb
