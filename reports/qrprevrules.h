#pragma once
// The small rules of the print preview window and its export panel, kept
// apart from the window so that they can be checked on their own.
#include <QDateTime>
#include <QString>

namespace qrprev {

// The page a go-to-page answer asks for: leading blanks skipped, the number
// read up to the first character that is not part of it; an answer without
// a number, or a number that is not a page, gives page 1.
int pageFromAnswer(const QString &answer, int pageCount);

// The status panel that shows how far the pages are made: a new figure only
// every five per cent, and nothing at the start (0) and at the end (100).
class ProgressPanel {
public:
    // The text the panel shows after `percent`, given what it shows now.
    QString update(int percent, const QString &shown);

private:
    int m_last = 0;
};

// Thumbnail geometry for a grid `gridWidth` pixels wide whose font makes
// lines `lineHeight` high. Paper measures are portrait, in any unit.
struct ThumbGeometry {
    int columnWidth = 0;
    int width = 0;
    int height = 0; // also the grid's row height
    int leftOffset = 0;
};
ThumbGeometry thumbGeometry(int gridWidth, int lineHeight, double paperWidth, double paperLength, bool landscape);

// The export file name offered when the panel opens: "REL" + date + "--" +
// time in `folder`, e.g. ".../REL05-03-2024--14-30-05".
QString defaultExportName(const QString &folder, const QDateTime &now);

// The name the file box holds for a file picked in the file dialog: the
// extension of one of the export kinds is dropped, since the export adds its own.
QString exportNameFromChoice(const QString &chosen);

} // namespace qrprev
