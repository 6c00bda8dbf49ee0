// The register window's report page with a result on each inner page, then
// the visits report it previews. scripts/report-page-screenshots.sh runs the
// scene under Xvfb and takes each picture of the whole screen when told it is
// ready.
#include "consolesite.h"
#include "reportpagefixture.h"

#include "data/dms.h"
#include "reports/qrprev.h"
#include "platform/ui/dbedit.h"
#include "registers/cadastro.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QTest>

int reportPageScene(const QString &out)
{
    ConsoleSite site(QStringLiteral("sqlite"), reportPageFixture());
    // The visitors' allowed times and a forecast, so the grids show their widest texts.
    testdb::exec(*site.desk, QStringLiteral("UPDATE dbVISITANTE SET ENTRADA = '1899-12-30 08:00:00',"
                                            " SAIDA = '1899-12-30 18:30:00', PERIODO = '1899-12-30 10:00:00';"
                                            "UPDATE dbVISITA SET SAIDA_P = '2024-03-12 18:45:38' WHERE ID_VISITA = 4;"));
    TFrmCadastro *w = FrmCadastro;
    w->PageControl1->setCurrentIndex(7);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return 2;
    // The page lies behind the administrator lock.
    w->Edit3->setText(QStringLiteral("ZUVEDEDU"));
    w->Edit4->setText(QStringLiteral("7095"));
    QTest::mouseClick(w->suiButton1, Qt::LeftButton);

    // Visits of the visitors whose name holds "ana", entered in March, one hour or longer.
    QTest::keyClicks(w->Edit1, QStringLiteral("ana"));
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(true);
    w->DateTimePicker1->setDate(QDate(2024, 3, 1));
    w->DateTimePicker3->setDate(QDate(2024, 3, 31));
    w->CheckBox7->setChecked(true);
    w->ComboBox1->setCurrentText(QStringLiteral(">="));
    QTest::mouseClick(w->Button6, Qt::LeftButton);
    w->CheckBox1->setChecked(true);
    if (!pictureTaken(out, QStringLiteral("report-page-visitas")))
        return 3;

    w->PageControl2->setCurrentIndex(1);
    w->CheckBox9->setChecked(true);
    w->Memo1->setPlainText(QStringLiteral("1, 2, 4"));
    QTest::mouseClick(w->Button7, Qt::LeftButton);
    if (!pictureTaken(out, QStringLiteral("report-page-visitantes")))
        return 3;

    w->PageControl2->setCurrentIndex(2);
    QTest::mouseClick(w->Button11, Qt::LeftButton);
    DM->dbRELATORIO2->first();
    if (!pictureTaken(out, QStringLiteral("report-page-memorando")))
        return 3;

    w->PageControl2->setCurrentIndex(0);
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(false);
    w->CheckBox7->setChecked(false);
    QTest::mouseClick(w->Button6, Qt::LeftButton);
    bool shot = false;
    QTimer::singleShot(500, [&] {
        shot = pictureTaken(out, QStringLiteral("report-page-preview"));
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *viewer = qobject_cast<TQRStandardPreview *>(top); viewer && viewer->isVisible())
                viewer->close();
    });
    QTest::mouseClick(w->Button8, Qt::LeftButton);
    return shot ? 0 : 3;
}
