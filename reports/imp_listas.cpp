// The two list layouts, on landscape paper: one line per visitor, one line
// per memorandum, under a heading printed on the first page only.
#include "reports/imp.h"
#include "reports/impbands.h"

#include "data/dms.h"

using namespace zrep;
using namespace impbands;

namespace {

// The title band is the caption row's top plus the shared caption height, 28.0 + 3.2 = 31.2, so
// the captions end on the band's bottom edge, right above the first detail line.
constexpr double TitleHeight = 31.2;
constexpr double CaptionTop = 28.0;

// Sets the orientation before the heading is added, because addHeading reads it to place the page
// number and size the company box; the returned band also takes the callers' caption row.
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
    // Captions go into the title band and values into a single detail line, each value under its
    // caption. Status is the exception: its value sits 0.2 inside its caption, at 190.2 with width
    // 32.3.
    addColumns(*title, CaptionTop, *detailLine(*QuickRep1),
               {
                   {"ID", "ID_VISITANTE", 1.3, 8.7},
                   {"Nª Crachá", "CRACHA", 11.1, 14.6},
                   {"Nome do Visitante", "NOME", 26.2, 30.4},
                   {"RG", "RG", 57.4, 19.3},
                   {"CPF", "CPF", 77.5, 19.3},
                   {"Empresa", "EMPRESA", 97.6, 30.4},
                   {"Ap. p/ Visita", "AP_VISITA", 128.9, 18.5, ValueKind::Centred},
                   {"Entrada", "ENTRADA", 147.9, 13.2, ValueKind::Time},
                   {"Saída", "SAIDA", 161.9, 13.2, ValueKind::Time},
                   {"Período", "PERIODO", 175.9, 13.2, ValueKind::Time},
                   {"Status", "STATUS", 190.0, 32.5, ValueKind::Text, 190.2, 32.3},
                   {"Permitido", "PERMITIDO", 223.3, 13.2, ValueKind::Check},
               });
}

void TFrmImp::buildMemoranda()
{
    // Reads dbRELATORIO2, where the visitor list reads dbRELATORIO1; the heading and caption row
    // are built as in buildVisitors.
    Band *title = listTitle(*QuickRep2, DM->dbRELATORIO2, QStringLiteral("RELATÓRIO DE MEMORANDO (ATA ELETRÔNICA)"),
                            QStringLiteral("Total de Memorandos: "));
    addColumns(*title, CaptionTop, *detailLine(*QuickRep2),
               {
                   {"ID", "ID_ATA", 1.3, 8.7},
                   {"Zodazade do Memorando", "NOME", 11.1, 31.5},
                   {"Data Memorando", "DATA", 43.1, 21.2},
                   {"Memorando", "ATA", 64.8, 80.2},
                   {"Contestado", "CONSTESTA", 145.8, 14.0, ValueKind::Check},
                   {"Contestação", "CONSTESTACAO", 160.6, 63.5},
                   {"Zodazade que Confirmou", "NOME_1", 224.9, 31.5},
                   {"Data Confirma", "DATA_C", 257.2, 21.2},
               });
}
