#pragma once
// The statements of the report page, built from the filters ticked. Nothing
// typed by the user is ever written into them: periods, lengths and picker
// texts travel as parameters, and the two typed pieces that do become part of
// the text (the comparison and the visitor id list) are checked first.
#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>

namespace relatorio {

// The visit-length comparisons, in the order the box offers them.
const QStringList &comparisons();
bool isComparison(const QString &text);

// Visitor ids typed as whole numbers separated by commas (blanks and line
// breaks around them allowed). Nothing when the text holds anything else or
// no number at all.
std::optional<QList<qlonglong>> idList(const QString &text);

// The key a look-up list gives: 0, which matches no row, while nothing is chosen.
qlonglong lookupId(const QVariant &key);

// Texts of the Inicial/Final ("dd-mm-yyyy hh:mm:ss") and Tempo ("hh:mm:ss") parameters.
QString periodText(const QDate &date, const QTime &time);
QString lengthText(const QTime &time);

struct VisitFilters {
    bool period = false;
    bool byExit = false; // the period looks at the exit instead of the entry
    bool oneVisitor = false;
    QVariant visitorId; // the picker's current visitor; null when it holds none
    bool openedBy = false;
    qlonglong openedById = 0;
    bool closedBy = false;
    qlonglong closedById = 0;
    bool place = false;
    qlonglong placeId = 0;
    bool late = false;
    bool length = false;
    QString comparison;
    bool destination = false;
    qlonglong destinationId = 0;
};
// The visits search (parameters Inicial, Final, Tempo as ticked); nothing
// when it cannot run: no visitor in the picker, a comparison not offered.
std::optional<QStringList> visitsQuery(const VisitFilters &f);

struct VisitorFilters {
    bool status = false;
    qlonglong statusId = 0;
    bool ids = false;
    QString idText;
};
// The visitors search; nothing when the id list is not one.
std::optional<QStringList> visitorsQuery(const VisitorFilters &f);

struct MemoFilters {
    bool period = false;
    bool contested = false;
    bool author = false;
    qlonglong authorId = 0;
    bool confirmer = false;
    qlonglong confirmerId = 0;
};
QStringList memorandaQuery(const MemoFilters &f);

// Above this many rows a preview asks first: its pages would take long to
// make and longer to read. The variable ZELMORA_REPORT_ASK_ROWS, when it
// holds a whole number above 0, stands in for it.
constexpr qlonglong kPreviewAskAboveRows = 5000;
bool previewAsksFirst(qlonglong rows);
// The question a preview of that size asks; `rowsNoun` names the rows
// ("visitas", "memorandos" ...).
QString previewSizeQuestion(qlonglong rows, int pages, const QString &rowsNoun);

// One visitor's badge; nothing without a whole-number id.
std::optional<QStringList> badgeQuery(const QVariant &visitorId);

// The visitor picker: every visitor with a status by name, or those whose
// column contains the parameter Filtro.
enum class PickerColumn { Nome, Rg, Cpf, Cracha };
QStringList pickerQuery();
QStringList pickerQuery(PickerColumn column);
// The Filtro value for a typed text: the text anywhere in the column, its
// "%", "_" and "\" matched as themselves.
QString containsPattern(const QString &typed);

} // namespace relatorio
