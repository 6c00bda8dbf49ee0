// The two list layouts, on landscape paper: one line per visitor, one line
// per memorandum, under a heading printed on the first page only.
#include "reports/imp.h"
#include "reports/impbands.h"

#include "data/dms.h"

using namespace zrep;
using namespace impbands;

namespace {

constexpr double TitleHeight = 31.2;
constexpr double CaptionTop = 28.0;

Band *listTitle(Report &report, zdb::DataSet *rows, const QString &title, const QString &countPrefix)
{
    report.dataSet = rows;
    report.orientation = QPageLayout::Landscape;
    Band *band = report.titleBand(TitleHeight);
    addHeading(report, *band, title, countPrefix);
    return band;
}

} // namespace

void TFrmImp::buildVisitors()
{
    Band *title = listTitle(*QuickRep1, DM->dbRELATORIO1, QStringLiteral("RELATÓRIO DE VISITANTES"),
                            QStringLiteral("Total de Visitantes: "));
    struct Column {
        const char *caption, *field;
        double left, width;
    };
    static const Column columns[] = {
        {"ID", "ID_VISITANTE", 1.3, 8.7},
        {"Nª Crachá", "CRACHA", 11.1, 14.6},
        {"Nome do Visitante", "NOME", 26.2, 30.4},
        {"RG", "RG", 57.4, 19.3},
        {"CPF", "CPF", 77.5, 19.3},
        {"Empresa", "EMPRESA", 97.6, 30.4},
        {"Ap. p/ Visita", "AP_VISITA", 128.9, 18.5},
        {"Entrada", "ENTRADA", 147.9, 13.2},
        {"Saída", "SAIDA", 161.9, 13.2},
        {"Período", "PERIODO", 175.9, 13.2},
    };
    Band *line = detailLine(*QuickRep1);
    for (const Column &c : columns) {
        addCaption(*title, c.left, CaptionTop, c.width, QString::fromUtf8(c.caption));
        const QString field = QString::fromLatin1(c.field);
        const bool time = field == QLatin1String("ENTRADA") || field == QLatin1String("SAIDA")
                          || field == QLatin1String("PERIODO");
        DataText *value = addValue(*line, field, c.left, c.width,
                                   time || field == QLatin1String("AP_VISITA") ? Qt::AlignHCenter : Qt::AlignLeft);
        if (time)
            value->mask = QStringLiteral("hh:mm:ss");
    }
    addCaption(*title, 190.0, CaptionTop, 32.5, QStringLiteral("Status"));
    addValue(*line, QStringLiteral("STATUS"), 190.2, 32.3);
    addCaption(*title, 223.3, CaptionTop, 13.2, QStringLiteral("Permitido"));
    addCheck(*line, QStringLiteral("PERMITIDO"), 223.3, 13.2);
}

void TFrmImp::buildMemoranda()
{
    Band *title = listTitle(*QuickRep2, DM->dbRELATORIO2, QStringLiteral("RELATÓRIO DE MEMORANDO (ATA ELETRÔNICA)"),
                            QStringLiteral("Total de Memorandos: "));
    struct Column {
        const char *caption, *field;
        double left, width;
    };
    static const Column columns[] = {
        {"ID", "ID_ATA", 1.3, 8.7},
        {"Zodazade do Memorando", "NOME", 11.1, 31.5},
        {"Data Memorando", "DATA", 43.1, 21.2},
        {"Memorando", "ATA", 64.8, 80.2},
        {"Contestado", nullptr, 145.8, 14.0},
        {"Contestação", "CONSTESTACAO", 160.6, 63.5},
        {"Zodazade que Confirmou", "NOME_1", 224.9, 31.5},
        {"Data Confirma", "DATA_C", 257.2, 21.2},
    };
    Band *line = detailLine(*QuickRep2);
    for (const Column &c : columns) {
        addCaption(*title, c.left, CaptionTop, c.width, QString::fromUtf8(c.caption));
        if (c.field)
            addValue(*line, QString::fromLatin1(c.field), c.left, c.width);
        else
            addCheck(*line, QStringLiteral("CONSTESTA"), c.left, c.width);
    }
}
