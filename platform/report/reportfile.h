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
// writing fails). Throws ReportError.
void savePreparedReport(const QString &path, const PreparedReport &report);

// Throws ReportError with a clear text when the file cannot be read, is not
// a prepared-report file, comes from a newer version, or is damaged.
PreparedReport loadPreparedReport(const QString &path);

} // namespace zrep
