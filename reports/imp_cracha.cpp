// The visitor badge: two columns of four badges a page, each with the
// company, the logo, the visitor's photo, badge number, occupation, name and
// the visitor's allowed times.
#include "reports/imp.h"
#include "reports/impbands.h"
#include "reports/imprules.h"

#include "data/dms.h"

using namespace zrep;
using namespace impbands;

namespace {

constexpr double ThinPen = 0.2;

void addBox(Band &band, const QRectF &box)
{
    auto *shape = band.add<Shape>(box, ShapeKind::Rectangle);
    shape->penWidth = ThinPen;
    shape->fill = Qt::white;
}

TextElement *addText(Band &band, const QRectF &box, const QString &text, const FontSpec &font,
                     Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *t = band.add<TextElement>(box, text, font);
    t->alignment = alignment;
    return t;
}

QString configValue(const char *column)
{
    zdb::Table *cfg = DM->dbCFG;
    if (!cfg->active() || cfg->isEmpty())
        return QString();
    return cfg->fieldByName(QString::fromLatin1(column))->asString();
}

} // namespace

void TFrmImp::buildBadges()
{
    QuickRep4->dataSet = DM->dbRELATORIO1;
    QuickRep4->columns = 2;
    QuickRep4->columnSpace = 0;
    QRBand7 = QuickRep4->detailBand(61.6);
    Band &b = *QRBand7;
    b.width = 97.1;
    b.frame = Frame::box(3 * MmPerPoint);

    // The badge is a card of fixed size: the company name keeps to its box,
    // clear of the logo at its right and the title below it.
    addCompany(b, QRectF(1.3, 2.1, 73.6, 7.1));
    QRImage1 = b.add<Picture>(QRectF(75.7, 2.1, 19.6, 14.0));
    QRImage1->name = QStringLiteral("QRImage1");
    addText(b, QRectF(1.3, 11.6, 73.6, 4.5), QStringLiteral("CRACHÁ DE IDENTIFICAÇÃO"),
            sans(10, true, false, false, Qt::red), Qt::AlignHCenter);
    auto *rule = b.add<Shape>(QRectF(0.3, 16.1, 96.6, 1.9), ShapeKind::HorizontalLine);
    rule->penWidth = ThinPen;
    QRImage2 = b.add<Picture>(QRectF(1.9, 17.7, 28.8, 22.2));
    QRImage2->name = QStringLiteral("QRImage2");

    addBox(b, QRectF(40.2, 17.7, 45.0, 11.4));
    addText(b, QRectF(41.5, 18.8, 42.3, 4.5), QStringLiteral("Nª Crachá"), sans(10), Qt::AlignHCenter);
    b.add<DataText>(QRectF(41.5, 23.3, 42.3, 5.3), QStringLiteral("CRACHA"), sans(12, true, false, false, Qt::red))
        ->alignment = Qt::AlignHCenter;

    QRLabel57 = addText(b, QRectF(31.8, 29.6, 35.7, 4.5), QStringLiteral("Ocupação: Funcionário"), sans(10));
    QRLabel57->name = QStringLiteral("QRLabel57");
    QRLabel57->autoSize = true;
    addText(b, QRectF(31.8, 34.7, 24.1, 4.5), QStringLiteral("Local da Visita:"), sans(10));
    b.add<DataText>(QRectF(56.1, 34.7, 38.9, 4.5), QStringLiteral("AP_VISITA"), sans(10));

    addBox(b, QRectF(1.6, 40.5, 93.7, 6.9));
    b.add<DataText>(QRectF(2.9, 41.5, 91.0, 4.5), QStringLiteral("NOME"), sans(10));

    addBox(b, QRectF(1.6, 47.9, 93.7, 11.6));
    static const char *const captions[] = {"Hora da Entrada", "Hora da Saída", "Permanência"};
    static const char *const fields[] = {"ENTRADA", "SAIDA", "PERIODO"};
    static const double lefts[] = {2.6, 33.3, 64.3};
    for (int i = 0; i < 3; ++i) {
        addText(b, QRectF(lefts[i], 48.9, 30.4, 4.5), QString::fromUtf8(captions[i]), sans(10))->frame =
            Frame::underline();
        auto *time = b.add<DataText>(QRectF(lefts[i], 53.7, 30.4, 4.5), QString::fromLatin1(fields[i]), sans(10));
        time->mask = QStringLiteral("hh:mm:ss");
        // A visitor without an allowed exit or stay is not shown one of midnight.
        time->emptyMomentBlank = true;
    }
    b.beforePrint = [this](Band &band, bool &print) { QRBand7BeforePrint(band, print); };
}

void TFrmImp::QRBand7BeforePrint(Band &, bool &)
{
    zdb::DataSet *rows = DM->dbRELATORIO1;
    const bool hasRow = rows->active() && !rows->isEmpty();
    const QVariant funcao = hasRow ? rows->fieldByName(QStringLiteral("FUNCAO"))->value() : QVariant();
    QRLabel57->text = imprules::occupationText(funcao, QRLabel57->text);

    const QString visitor = hasRow ? rows->fieldByName(QStringLiteral("ID_VISITANTE"))->asString() : QString();
    const QString mainPicture = configValue("LOCAL_PRINCIPAL");
    const QString photo = imprules::badgePhotoFile(configValue("LOCAL_FOTO"), visitor, mainPicture);
    // A portrait that cannot be read counts as a missing one.
    if (!QRImage2->loadFromFile(photo) && photo != mainPicture)
        QRImage2->loadFromFile(mainPicture);
}
