// Visitor search: five filter boxes over dbFILTRO, the caption of the filter
// in force and "Retirar Filtro". What a user types reaches the database only
// as the bound value of :Filtro.
#include "console/principal.h"
#include "data/dms.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QStringList kHead = {QStringLiteral(" SELECT * "), QStringLiteral(" FROM dbVISITANTE "),
                           QStringLiteral(" LEFT JOIN dbSTATUS ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS ")};
const QString kOrder = QStringLiteral(" ORDER BY NOME ASC ");

} // namespace

void TFrmPrincipal::connectSearch()
{
    const struct {
        QLineEdit *box;
        void (TFrmPrincipal::*keyPress)(QChar);
        void (TFrmPrincipal::*click)();
    } boxes[] = {{Edit3, &TFrmPrincipal::Edit3KeyPress, &TFrmPrincipal::Edit3Click},
                 {Edit4, &TFrmPrincipal::Edit4KeyPress, &TFrmPrincipal::Edit4Click},
                 {Edit5, &TFrmPrincipal::Edit5KeyPress, &TFrmPrincipal::Edit5Click},
                 {Edit6, &TFrmPrincipal::Edit6KeyPress, &TFrmPrincipal::Edit6Click},
                 {Edit12, &TFrmPrincipal::Edit12KeyPress, nullptr}};
    for (const auto &b : boxes) {
        zui::onKeyPress(b.box, zui::guarded(this, b.keyPress));
        if (b.click)
            zui::onClick(b.box, zui::guarded(this, b.click));
    }
    zui::connectGuarded(suiButton1, &QPushButton::clicked, this, &TFrmPrincipal::suiButton1Click);
}

void TFrmPrincipal::filterOnEnter(QLineEdit *box, QChar key, const QString &condition, const QString &caption,
                                  bool wholeText)
{
    if (key != QChar(13))
        return;
    const QString text = box->text();
    if (text.isEmpty()) {
        suiButton1Click();
        return;
    }
    zdb::Query *q = DM->dbFILTRO;
    // A search that could not be read is said, never shown as nobody found:
    // the caption and the boxes keep what they showed.
    readForUser(*q, [&] {
        q->close();
        q->sql() = kHead;
        q->sql() << condition << kOrder;
        // The wildcards typed keep their meaning; the text itself stays a value.
        q->paramByName(QStringLiteral("Filtro"))
            .setValue(wholeText ? text : QLatin1Char('%') + text + QLatin1Char('%'));
        q->open();
    });
    Label32->setText(caption + text);
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit12})
        e->clear();
}

void TFrmPrincipal::Edit3KeyPress(QChar key)
{
    filterOnEnter(Edit3, key, QStringLiteral(" WHERE NOME LIKE :Filtro "), QStringLiteral("Filtro Nome do Visitante: "),
                  false);
}

void TFrmPrincipal::Edit4KeyPress(QChar key)
{
    filterOnEnter(Edit4, key, QStringLiteral(" WHERE RG LIKE :Filtro "), QStringLiteral("Filtro R.G.: "), false);
}

void TFrmPrincipal::Edit5KeyPress(QChar key)
{
    filterOnEnter(Edit5, key, QStringLiteral(" WHERE CPF LIKE :Filtro "), QStringLiteral("Filtro CPF: "), false);
}

void TFrmPrincipal::Edit6KeyPress(QChar key)
{
    // The badge is a number: its decimal text is what the pattern is matched on.
    filterOnEnter(Edit6, key, QStringLiteral(" WHERE CAST(CRACHA AS VARCHAR(20)) LIKE :Filtro "),
                  QStringLiteral("Filtro Crachá: "), false);
}

void TFrmPrincipal::Edit12KeyPress(QChar key)
{
    filterOnEnter(Edit12, key, QStringLiteral(" WHERE PALAVRA LIKE :Filtro "), QStringLiteral("Filtro Palavra: "), true);
}

void TFrmPrincipal::suiButton1Click()
{
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit12})
        e->clear();
    Label32->clear();
    zdb::Query *q = DM->dbFILTRO;
    readForUser(*q, [q] {
        q->close();
        q->sql() = kHead;
        q->sql() << kOrder;
        q->open();
    });
}

void TFrmPrincipal::Edit3Click() { clearFilterBoxes(); }
void TFrmPrincipal::Edit4Click() { clearFilterBoxes(); }
void TFrmPrincipal::Edit5Click() { clearFilterBoxes(); }
void TFrmPrincipal::Edit6Click() { clearFilterBoxes(); }

void TFrmPrincipal::clearFilterBoxes()
{
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6})
        e->clear();
}
