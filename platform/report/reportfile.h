#pragma once
// Prepared-report files (".QRP"): the pages of a prepared report exactly as
// they are drawn, so a report can be looked at, printed and exported again
// without its data. Our own versioned binary format; pictures travel inside.
#include "platform/report/pageitems.h"

#include <QList>
#include <QPageLayout>
#include <QString>

namespace zrep {

struct PreparedReport {
    QString title;
    QSizeF paperSize{210, 297}; // portrait measures, mm
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<ReportPage> pages;
};

// Writes the file whole or not at all (an existing file stays as it was when
// writing fails). A picture of more pixels than a file may hold is stored
// scaled down. Throws ReportError, also for pages the reader would refuse;
// a refusal of the disk names the file and why (writeRefusalReason).
void savePreparedReport(const QString &path, const PreparedReport &report);

// Throws ReportError with a clear text when the file cannot be read, is not
// a prepared-report file, comes from a newer version, or is damaged, and when
// it asks for more than a report of the desk ever holds: a sheet larger than
// 600 mm, items far off their sheet, pens thicker than 10 mm, letters over
// 1000 points, more than 20000 items or 200000 characters on a page, a page
// whose items cover more than 50 times its area, a picture of more than 16
// million pixels, or pictures of more than 64 million together. Only the
// pictures the pages draw are decoded, and only once all their sizes are
// known to be within bounds.
PreparedReport loadPreparedReport(const QString &path);

} // namespace zrep
