// The desk's layouts over a small sample desk, for looking at by eye: each
// layout exported as a PDF file into the folder given, then (unless the
// program was given --no-screens) the visits and the badges shown in the page
// viewer, each held until a picture of the screen is taken
// (scripts/report-screenshots.sh).
#include "consolesite.h"

#include "data/designtexts.h"
#include "data/dms.h"
#include "reports/imp.h"
#include "reports/qrprev.h"
#include "platform/report/exportqr.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTimer>

#include <cstring>

namespace {

// Builds the whole sample as one string of SQL statements run in order: one doorman row, one
// destination, ten visitors, thirty visits and two memoranda. Every name and text goes into
// single-quoted SQL literals, so an apostrophe in a name must be doubled.
QString sampleDesk()
{
    QString sql = QStringLiteral(
        "INSERT INTO dbZODAZADE (NOME, LOGIN, ATIVO, PERIODO) VALUES ('VIGIA NOTURNO', 'VIGIA', TRUE, 1);"
        "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL, FONE1) VALUES ('APTO 101', 'SR. SILVA', '5555-0101');"
        "INSERT INTO dbVISITANTE (NOME, RG, CPF, ENDERECO, FUNCAO, EMPRESA, AP_VISITA, ENTRADA, SAIDA, PERIODO,"
        " ID_STATUS, CRACHA) VALUES");
    // "MARIA D'ÁVILA" carries the apostrophe that the replace below doubles, which checks that
    // quoting.
    const char *const names[] = {"JOÃO DA SILVA",  "MARIA D'ÁVILA",   "PEDRO ALVES",  "ANA COSTA",     "JOSÉ SOUZA",
                                 "LUCIA PEREIRA",  "CARLOS LIMA",     "RITA GOMES",   "PAULO MENDES",  "JULIA ROCHA"};
    // The second visitor may visit more places than its column shows.
    for (int i = 0; i < 10; ++i)
        sql += QStringLiteral(" ('%1', '%2.345.678', '111.222.333-%3', 'RUA DAS FLORES, %4', %5, 'ENTREGAS RÁPIDAS',"
                              " '%9', '1899-12-30 08:00:00', %6, '1899-12-30 10:00:00', 1, %7)%8")
                   .arg(QString::fromUtf8(names[i]).replace(QLatin1Char('\''), QStringLiteral("''")))
                   .arg(10 + i)
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .arg(100 + i)
                   .arg(i % 8)
                   .arg(i == 3 ? QStringLiteral("NULL") : QStringLiteral("'1899-12-30 18:30:00'"))
                   .arg(40 + i)
                   .arg(i == 9 ? QLatin1Char(';') : QLatin1Char(','))
                   .arg(i == 1 ? QStringLiteral("101, 102, 1203, 1504, 1801") : QStringLiteral("101, 102"));
    // Only the last visit tuple ends with ';'. Every earlier one ends with ',', so the thirty
    // tuples form one INSERT.
    sql += QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA,"
                          " ENTRADA, SAIDA, SAIDA_P, TEMPO_V, ATRASO) VALUES");
    // Visitor ids cycle 1, 2, 3 (1 + i % 3). Days cycle through 1..28, so visits 28 and 29 fall on
    // March 1 and 2 again.
    for (int i = 0; i < 30; ++i) {
        // For example, i = 27 gives "2024-03-28", and i = 28 gives "2024-03-01".
        const QString day = QStringLiteral("2024-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        // The last visit stays open: no exit and no stay, and the closing doorman column repeats
        // doorman 1, who opened it.
        const bool open = i == 29;
        // Stays are date-times counted from 1899-12-30. Visit 4's "1899-12-31 01:10:00" is one day
        // more, so it prints as 25:10:00. ATRASO is TRUE for i = 0, 5, 10, and so on.
        sql += QStringLiteral(" (%1, 1, 1, 1, %2, '%3 09:00:00', '%3 09:00:00', %4, '%3 17:00:00', %5, %6)%7")
                   .arg(1 + i % 3)
                   .arg(open ? 1 : 2)
                   .arg(day)
                   .arg(open ? QStringLiteral("NULL") : QStringLiteral("'%1 10:15:00'").arg(day))
                   .arg(open ? QStringLiteral("NULL")
                             : i == 4 ? QStringLiteral("'1899-12-31 01:10:00'") : QStringLiteral("'1899-12-30 01:15:00'"))
                   .arg(i % 5 == 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                   .arg(i == 29 ? QLatin1Char(';') : QLatin1Char(','));
    }
    // The first memorandum has a line break in its text and a contestation. The second has
    // neither, so it leaves DATA_C and CONSTESTACAO NULL.
    sql += QStringLiteral(
        "INSERT INTO dbATA (ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C, DATA_C, CONSTESTACAO) VALUES"
        " (1, '2024-03-01 07:00:00', 'PORTÃO DA GARAGEM ABERTO\nCHAMADO O TÉCNICO', TRUE, 2, '2024-03-01 08:00:00',"
        " 'O PORTÃO FOI FECHADO ÀS 6H'),"
        " (2, '2024-03-02 07:00:00', 'SEM OCORRÊNCIAS', FALSE, 2, NULL, NULL);");
    return sql;
}

// The query is closed, its SQL lines are replaced, and then it is reopened. The layouts read the
// new result only after that last open.
void reopen(zdb::Query *q, const QStringList &lines)
{
    q->close();
    q->sql() = lines;
    q->open();
}

// Writes a flat-coloured 288 × 222 JPEG with the text centred in white. It serves as the logo and
// as a visitor's photo.
void picture(const QString &path, QColor colour, const QString &text)
{
    QImage image(288, 222, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 40, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, text);
    p.end();
    image.save(path, "JPG", 95);
}

// Shows the layout in the preview window and closes the window once its
// picture is taken (the preview holds the caller until then).
bool showAndPicture(const QString &layout, const QString &out, const QString &name)
{
    // Stays false if the timer never fires, or if the picture program does not report the picture
    // taken.
    bool taken = false;
    // The 500 ms timer fires inside the preview's own event loop, because previewLayout does not
    // return while the window is open.
    QTimer::singleShot(500, [&] {
        taken = pictureTaken(out, name);
        // Every visible preview is closed, which lets previewLayout below return.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *viewer = qobject_cast<TQRStandardPreview *>(w); viewer && viewer->isVisible())
                viewer->close();
    });
    FrmImp->previewLayout(layout);
    return taken;
}

} // namespace

// Exits with 1 if any PDF export fails, with 4 if a screen picture is not taken, and with 0
// otherwise.
int reportLayoutScene(const QString &out)
{
    // The folder and both pictures are removed when this function returns. The settings below
    // point the photo and logo paths into it, so they are valid only during the scene.
    QTemporaryDir files;
    picture(files.filePath(QStringLiteral("principal.jpg")), QColor(20, 60, 140), QStringLiteral("LOGO"));
    // "1.jpg" in the photo folder is the portrait the badge layout shows for visitor 1.
    picture(files.filePath(QStringLiteral("1.jpg")), QColor(150, 110, 80), QStringLiteral("FOTO 1"));
    // "--company=NAME" prints another company name than the sample's.
    QString company = QStringLiteral("CONDOMÍNIO DAS PALMEIRAS");
    // When "--company=" is given more than once, the last one wins.
    for (const QString &argument : QCoreApplication::arguments())
        if (argument.startsWith(QLatin1String("--company=")))
            company = argument.mid(int(std::strlen("--company=")));
    // The company name is quoted into the settings SQL, so its apostrophes are doubled in the same
    // way as the visitor names.
    ConsoleSite site(QStringLiteral("sqlite"), sampleDesk(), true,
                     QStringLiteral("UPDATE dbCFG SET EMPRESA = '%1', LOCAL_FOTO = '%2',"
                                    " LOCAL_PRINCIPAL = '%3' WHERE ID_CFG = 1;")
                         .arg(QString(company).replace(QLatin1Char('\''), QStringLiteral("''")), files.path(),
                              files.filePath(QStringLiteral("principal.jpg"))));
    // This is the same visits query as the test suite's searchVisits: every visit, ordered by
    // visitor id.
    reopen(DM->dbRELATORIO, {QStringLiteral(" SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*,"
                                            " dbZODAZADE_1.*, dbDESTINO.* "),
                             designtext::visitJoins, QStringLiteral(" WHERE (ID_VISITA <> -1) "),
                             QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ")});
    reopen(DM->dbRELATORIO1, {QStringLiteral(" SELECT dbVISITANTE.*, dbSTATUS.* "),
                              QStringLiteral(" FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS=dbVISITANTE.ID_STATUS "),
                              QStringLiteral(" WHERE ID_VISITANTE <> -1 "),
                              QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ")});
    reopen(DM->dbRELATORIO2, {QStringLiteral(" SELECT dbATA.*, dbZODAZADE.*, dbZODAZADE_1.* "),
                              designtext::relatorio2.at(1), QStringLiteral(" WHERE dbATA.ID_ATA <> -1 "),
                              QStringLiteral(" ORDER BY DATA ASC ")});
    DM->dbDESTINOS->requery();

    // Progress is not shown, so exporting needs no user interaction.
    zrep::TExportQR exporter;
    exporter.showProgress = false;
    bool ok = true;
    // Each file name is given without an extension; the exporter adds ".PDF" to it.
    for (const auto &[layout, file] : {std::pair{"QuickRep15", "visitas-por-visitante"}, std::pair{"QuickRep3", "visitas-por-destino"},
                                       std::pair{"QuickRep1", "visitantes"}, std::pair{"QuickRep2", "memorandos"},
                                       std::pair{"QuickRep4", "crachas"}}) {
        exporter.setQRPrinter(FrmImp->preparePages(QString::fromLatin1(layout)));
        // The export call comes before "&& ok", so a failed layout does not stop the remaining
        // ones from being exported.
        ok = exporter.exportToPDF(QDir(out).filePath(QString::fromLatin1(file)), 1) && ok;
    }
    if (!ok)
        return 1;
    // With --no-screens, the scene ends once the PDFs are written and opens no window.
    if (QCoreApplication::arguments().contains(QStringLiteral("--no-screens")))
        return 0;
    if (!showAndPicture(QStringLiteral("QuickRep15"), out, QStringLiteral("report-visits-viewer")))
        return 4;
    if (!showAndPicture(QStringLiteral("QuickRep4"), out, QStringLiteral("report-badges-viewer")))
        return 4;
    return 0;
}
