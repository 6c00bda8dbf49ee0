#pragma once
// Lays a report's bands onto pages. Internal to the report layer.
#include "platform/report/report.h"

namespace zrep {

class PageLayout {
public:
    // keepEventsFlowing: the program's events are handled after every page
    // and every step of progress, so a window looking at the pages stays
    // alive; when that window ends the preview the making stops there.
    PageLayout(Report &report, TQRPrinter &out, bool keepEventsFlowing);
    void run();

private:
    enum class Kind { Title, Group, Detail, Summary };
    struct Laid {
        QList<PageItem> items;
        double height = 0;
    };

    void produce();
    void openPage();
    void closePage();
    void breakPage();
    void printBand(Band &band, Kind kind);
    Laid layOut(const Band &band, double width) const;
    void place(const Laid &laid, double x, double y);
    double columnWidth() const;
    void letEventsThrough();
    QVariant groupKey() const;

    Report &m_report;
    TQRPrinter &m_out;
    bool m_flow;
    PrintContext m_context;
    QRectF m_area;
    ReportPage m_page;
    bool m_pageOpen = false;
    double m_y = 0;         // next free place in the current column
    double m_lowest = 0;    // bottom of the lowest column
    double m_columnTop = 0; // where the columns of this page begin
    int m_column = 0;
    bool m_groupOpen = false;
};

} // namespace zrep
