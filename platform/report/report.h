#pragma once
// A banded report over a dataset, measured in millimetres. Preparing it runs
// over the dataset's rows from the first to the last and leaves the pages in
// its page engine; previewing hands that engine to the program's preview
// window and keeps the window's events flowing while the pages are made.
#include "platform/report/band.h"
#include "platform/report/qrprinter.h"

#include <QMarginsF>
#include <QObject>
#include <functional>
#include <memory>

namespace zdb {
class DataSet;
}

namespace zrep {

// What the preview window takes from the report it shows.
struct PreviewSettings {
    bool stayOnTop = false;
    int width = 500;
    int height = 500;
    Qt::WindowState initialState = Qt::WindowMaximized;
    bool showThumbs = true;
    bool showSearch = true;
    ZoomState initialZoom = ZoomState::ZoomToFit;
    int zoom = 100; // per cent, for ZoomOther
};

class Report : public QObject {
    Q_OBJECT
public:
    // Creating a report clears the program-wide loaded-file flag.
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // Paper in portrait measures; the orientation turns it.
    QSizeF paperSize{210, 297};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{8, 6, 8, 10}; // left, top, right, bottom
    int columns = 1;
    double columnSpace = 0;

    QString reportTitle;
    PreviewSettings previewSettings;

    zdb::DataSet *dataSet = nullptr;

    // The bands exist once asked for; each kind prints by its own rule.
    Band *titleBand(double height);
    GroupBand *groupBand(double height);
    Band *detailBand(double height);
    Band *summaryBand(double height);
    Band *titleBand() const { return m_title.get(); }
    GroupBand *groupBand() const { return m_group.get(); }
    Band *detailBand() const { return m_detail.get(); }
    Band *summaryBand() const { return m_summary.get(); }

    QSizeF pageSize() const; // as the sheet stands
    QRectF printableArea() const;

    TQRPrinter *qrPrinter() const { return m_printer; }

    // Makes the pages now, from the dataset's first row to its last. An
    // empty dataset still gives a page. Errors of the data layer go on to the
    // caller; the pages made so far stay, finished.
    void prepare();

    // Shows the pages in a preview window made by the preview hook, makes
    // them while the window's events are handled (they stop being made when
    // the window ends the preview first), and returns when the window ends
    // the preview, having dropped the pages and the dataset's rows that the
    // preview alone read. Without a hook it only prepares.
    void preview();
    using PreviewHook = std::function<void(TQRPrinter &printer)>;
    static void setPreviewHook(PreviewHook hook);

    // Prints the prepared pages (preparing them first when there are none).
    void print();

    // About how many pages `rows` rows in `groups` groups (of the group
    // band's field; -1 when not known) make: the detail lines that fit a page
    // under its headings, each group that starts a page on its own. Lines
    // taller than their band make more.
    int estimatedPages(qlonglong rows, qlonglong groups = -1) const;

private:
    void generate(bool keepEventsFlowing);


    std::unique_ptr<Band> m_title;
    std::unique_ptr<GroupBand> m_group;
    std::unique_ptr<Band> m_detail;
    std::unique_ptr<Band> m_summary;
    TQRPrinter *m_printer;
};

} // namespace zrep
