// The register window's report page over a large desk: "Buscar" of the visits
// for a one-month period by entry, then "Visualizar Impressão": the time until
// the layout's first page is made, and until the preview window shows it (the
// window shows pages while the rest are still being made). Each against the
// raw engine reading the same statement (its parameters written in as
// literals) through its C API.
// One figure a line:  figure desk_value raw_value unit ratio
// (ratio: the desk's time over the raw time; above 1 the desk is slower).
//
//   bench_report_page [sqlite|postgresql] [visits=1000000] [visitors=20000] [rounds=3]
#include "benchdesk.h"

#include "data/ado.h"
#include "data/dms.h"
#include "app/program.h"
#include "reports/imp.h"
#include "reports/qrprev.h"
#include "platform/report/qrpreview.h"
#include "platform/report/qrprinter.h"
#include "platform/ui/messagebox.h"
#include "registers/cadastro.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QToolButton>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void figure(const char *name, double desk, double raw, const char *unit)
{
    std::printf("%s %.2f %.2f %s %.2f\n", name, desk, raw, unit, desk / raw);
    std::fflush(stdout);
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The desk's statement with its period written in, as the raw engine runs it.
QString withLiterals(QString sql, const QString &from, const QString &to)
{
    sql.replace(QStringLiteral(":Inicial"), QLatin1Char('\'') + from + QLatin1Char('\''));
    sql.replace(QStringLiteral(":Final"), QLatin1Char('\'') + to + QLatin1Char('\''));
    return sql;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString engine = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("sqlite");
    const int visits = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const int visitors = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int rounds = std::max(1, argc > 4 ? std::atoi(argv[4]) : 3);
    std::printf("%s: generating %d visitors and %d visits...\n", qPrintable(engine), visitors, visits);
    std::fflush(stdout);
    QElapsedTimer made;
    made.start();
    auto desk = makeBenchDesk(engine, visitors, visits);
    std::printf("desk made in %.1f s\n", msSince(made) / 1000);

    // A report's size, asked before its preview, is what the doorman chose to build.
    zui::setMessageHook([](const zui::MessageRecord &m) {
        return int(m.text.startsWith(QStringLiteral("O relatório terá ")) ? zui::MbYes : zui::MbOk);
    });
    TDMAdo::setProgramFolder(desk->folder);
    program::createAll();
    TFrmCadastro *w = FrmCadastro;
    w->PageControl1->setCurrentIndex(7);
    w->show();
    // The report page is behind the administrator's lock.
    w->Edit3->setText(QStringLiteral("ZUVEDEDU"));
    w->Edit4->setText(QStringLiteral("7095"));
    w->suiButton1->click();
    if (w->Panel1->isVisible()) {
        std::fprintf(stderr, "the administrator's lock stayed on the report page\n");
        return 1;
    }

    // Visits one a minute from 2026-01-01 10:00: March holds 44,640 of them.
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(true);
    w->RadioGroup1Entrada->setChecked(true);
    w->DateTimePicker1->setDate(QDate(2026, 3, 1));
    w->DateTimePicker2->setTime(QTime(0, 0, 0));
    w->DateTimePicker3->setDate(QDate(2026, 3, 31));
    w->DateTimePicker4->setTime(QTime(23, 59, 59));

    std::vector<double> search, rawSearch, firstPages, shown;
    zrep::TQRPrinter *engine15 = FrmImp->QuickRep15->qrPrinter();
    int rows = 0, pages = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        w->Button6->click();
        QApplication::processEvents();
        search.push_back(msSince(t));
        rows = DM->dbRELATORIO->recordCount();

        zrep::TQRPrinter *printer = nullptr;
        double firstPage = 0, viewerUp = 0;
        pages = 0;
        const auto made = QObject::connect(engine15, &zrep::TQRPrinter::pageAvailable, [&](int count) {
            if (count >= 1 && firstPage == 0)
                firstPage = msSince(t);
        });
        // The preview window shows the pages while they are made: "up" is
        // its first page on screen; it is closed once every page is made.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<TQRStandardPreview *>(top);
                if (!window || !window->isVisible())
                    continue;
                printer = window->QRPreview->qrPrinter();
                if (viewerUp == 0 && firstPage > 0) {
                    window->QRPreview->repaint();
                    viewerUp = msSince(t);
                }
                if (viewerUp > 0 && printer->status() == zrep::PrinterState::Finished) {
                    poll.stop();
                    // The pages go with the window.
                    pages = printer->pageCount();
                    window->ExitButton->click();
                }
            }
        });
        poll.start(1);
        t.restart();
        w->Button8->click();
        QObject::disconnect(made);
        firstPages.push_back(firstPage);
        shown.push_back(viewerUp);

        std::size_t bytes = 0;
        const QString sql = withLiterals(DM->dbRELATORIO->sqlText(), QStringLiteral("2026-03-01 00:00:00"),
                                         QStringLiteral("2026-03-31 23:59:59"));
        rawSearch.push_back(rawRead(*desk, {sql}, bytes));
    }
    std::printf("%s: %d visits found, %d pages\n", qPrintable(engine), rows, pages);
    const double raw = median(rawSearch);
    figure("buscar_one_month", median(search), raw, "ms");
    figure("preview_first_page_made", median(firstPages), raw, "ms");
    figure("preview_viewer_shown", median(shown), raw, "ms");
    program::destroyAll();
    return rows > 0 && pages > 0 ? 0 : 1;
}
