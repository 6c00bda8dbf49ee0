// The two visit layouts: one page group per visitor, or one heading for the
// chosen destination, above a line per visit.
#include "reports/imp.h"
#include "reports/impbands.h"

#include "data/dms.h"

using namespace zrep;
using namespace impbands;

namespace {

// The heading's captions run from 45.0 to 48.2 (caption height 3.2), leaving 1.0 above the band's
// bottom edge.
constexpr double HeadingHeight = 49.2;
constexpr double CaptionTop = 45.0;

// Puts the caption row along the group heading and the values into a new detail line. ATRASO's box
// sits 0.3 left of its caption and is 0.3 wider. TEMPO_V goes through StayText, so a stay of over
// a day keeps all its hours.
void visitLines(Report &report, GroupBand &heading)
{
    addColumns(heading, CaptionTop, *detailLine(report),
               {
                   {"ID", "ID_VISITA", 1.3, 8.7},
                   {"Entrada", "ENTRADA", 11.1, 19.3},
                   {"Zodazade (Liberou Entr.)", "NOME_1", 31.2, 30.4},
                   {"Previsão Saída", "SAIDA_P", 62.4, 19.3},
                   {"Saída", "SAIDA", 82.6, 19.3},
                   {"Zodazade (Liberou Saída)", "NOME_2", 102.7, 30.4},
                   {"Atraso", "ATRASO", 133.9, 9.8, ValueKind::Check, 133.6, 10.1},
                   {"Período da Visita", "TEMPO_V", 144.5, 23.0, ValueKind::Stay},
               });
}

// Both visit layouts read dbRELATORIO. Their heading is box-framed and set both to start a new
// page and to be printed again on new pages.
GroupBand *visitHeading(Report &report, const QString &title)
{
    report.dataSet = DM->dbRELATORIO;
    GroupBand *heading = report.groupBand(HeadingHeight);
    heading->frame = Frame::box();
    heading->forceNewPage = true;
    heading->reprintOnNewPage = true;
    addHeading(report, *heading, title, QStringLiteral("Total de Visitas: "));
    return heading;
}

} // namespace

// The group follows ID_VISITANTE, and the block's values take no dataset of their own, so they
// read the report's rows.
void TFrmImp::buildVisitsByVisitor()
{
    QRGroup2 = visitHeading(*QuickRep15, QStringLiteral("RELATÓRIO DE VISITAS POR VISITANTE"));
    QRGroup2->expression = QStringLiteral("ID_VISITANTE");
    GroupBand &g = *QRGroup2;
    addBlockPair(g, QStringLiteral("ID:"), 1.6, QStringLiteral("ID_VISITANTE"), 9.0, 27.0, 12.4);
    addBlockPair(g, QStringLiteral("Nome:"), 1.6, QStringLiteral("NOME"), 12.2, 31.5, 78.6);
    addBlockPair(g, QStringLiteral("RG:"), 91.3, QStringLiteral("RG"), 98.2, 31.5, 37.0);
    addBlockPair(g, QStringLiteral("CPF:"), 135.7, QStringLiteral("CPF"), 144.7, 31.5, 37.0);
    addBlockPair(g, QStringLiteral("Endereço:"), 1.6, QStringLiteral("ENDERECO"), 17.2, 36.0, 73.6);
    addBlockPair(g, QStringLiteral("Status:"), 91.3, QStringLiteral("STATUS"), 101.9, 36.0, 48.9);
    // Permitido is built by hand because addBlockPair only pairs a label with a text value, and
    // this value is a check box.
    auto *allowed = g.add<TextElement>(QRectF(151.9, 36.0, 15.8, 4.2), QStringLiteral("Permitido:"),
                                       serif(9, true, true, true));
    allowed->transparent = true;
    allowed->autoSize = true;
    g.add<CheckBox>(QRectF(167.7, 36.2, 14.0, 3.4), QStringLiteral("PERMITIDO"));
    visitLines(*QuickRep15, g);
}

void TFrmImp::buildVisitsByDestination()
{
    // One heading for the whole result, on every page: it names the chosen
    // destination only, so a change of visitor does not start a page.
    QRGroup1 = visitHeading(*QuickRep3, QStringLiteral("RELATÓRIO DE VISITAS POR DESTINO"));
    GroupBand &g = *QRGroup1;
    zdb::DataSet *destination = DM->dbDESTINOS;
    // Every block value is read from dbDESTINOS rather than the report's rows, so it shows that
    // dataset's current row whatever visit is printed.
    addBlockPair(g, QStringLiteral("ID:"), 1.6, QStringLiteral("ID_DESTINO"), 9.0, 27.0, 12.4, destination);
    addBlockPair(g, QStringLiteral("Destino:"), 1.6, QStringLiteral("DESCRICAO"), 14.3, 31.5, 76.2, destination);
    addBlockPair(g, QStringLiteral("Responsável:"), 91.3, QStringLiteral("RESPONSAVEL"), 110.9, 31.5, 79.9, destination);
    addBlockPair(g, QStringLiteral("Fone1:"), 1.6, QStringLiteral("FONE1"), 13.2, 35.7, 40.0, destination);
    addBlockPair(g, QStringLiteral("Fone2:"), 54.5, QStringLiteral("FONE2"), 66.1, 35.7, 40.0, destination);
    visitLines(*QuickRep3, g);
}
