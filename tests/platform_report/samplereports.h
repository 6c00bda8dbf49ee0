#pragma once
// Two sample reports of the kinds the desk prints, for the report suites, the
// demo and the screenshot programs: a page of visitor badges in two columns
// (ten badges, two pages) and visits grouped by visitor (three visitors, the
// second with enough visits for several pages).
#include "platform/report/report.h"
#include "reporttestsupport.h"

#include <memory>

namespace reporttest {

struct SampleReport {
    explicit SampleReport(std::initializer_list<std::pair<QString, zdb::FieldType>> columns) : rows(columns) {}
    MemoryDataSet rows;
    zrep::Report report;
};

std::unique_ptr<SampleReport> badgeSample();
// `visitsOfSecond` visits for the second visitor; landscape turns the sheet.
std::unique_ptr<SampleReport> visitSample(int visitsOfSecond = 90,
                                          QPageLayout::Orientation orientation = QPageLayout::Portrait);

} // namespace reporttest
