/*
 * Builds the bound controls of the register window's pages at fixed pixel places, each with its
 * caption above it. dbEdit puts a caption at (x, y) and the box kCaptionHeight below it, and makes
 * that caption the box's buddy. fitIdBox relies on that buddy link to find and move the caption of
 * the box it narrows. bindLookup keeps a look-up box in step with its data source through the
 * source's signals, and writes a chosen key back unless the box is read-only. visitorColumns hands
 * out one column list, built on the first call.
 */
#include "registers/cadastro_layout.h"
#include "desk/gridwidths.h"
#include "platform/ui/guard.h"

namespace cadastro_layout {

QLabel *caption(const QString &text, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    // Only a position is given, so adjustSize sizes the label to its text.
    l->adjustSize();
    return l;
}

QFrame *raisedPanel(const char *name, QWidget *parent, const QRect &geometry, const QColor &colour)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    // An empty rect leaves the frame unplaced, for a caller that positions it later.
    if (!geometry.isEmpty())
        f->setGeometry(geometry);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    // Without auto fill the palette's Window colour set below would not be painted behind the
    // panel.
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
    return f;
}

zui::DBEdit *dbEdit(const char *name, const QString &captionText, QWidget *parent, int x, int y, int width,
                    zdb::DataSource *source, const char *field)
{
    // An empty caption gives no label, so the box has no buddy and fitIdBox finds no caption to
    // move for it.
    QLabel *label = captionText.isEmpty() ? nullptr : caption(captionText, parent, x, y);
    auto *e = new zui::DBEdit(parent);
    if (label)
        label->setBuddy(e); // refusals of the box name it by this label
    e->setObjectName(QString::fromLatin1(name));
    // The box sits just under its caption, e.g. x 72, y 4 puts the caption at y 4 and a 21-high
    // box at y 19.
    e->setGeometry(x, y + kCaptionHeight, width, kEditHeight);
    e->setDataSource(source);
    e->setDataField(QString::fromUtf8(field));
    return e;
}

void fitIdBox(zui::DBEdit *id, QWidget *beside)
{
    id->setWholeTextSample(desk::widestKey());
    // grow is how much wider the box wants to be than it is, e.g. a hint of 74 on a 60-wide box
    // gives 14.
    const int grow = id->minimumSizeHint().width() - id->width();
    if (grow <= 0)
        return;
    id->resize(id->width() + grow, id->height());
    // The box beside keeps its right edge: it moves right by grow and narrows by grow, e.g. x 72,
    // width 400 become x 86, width 386.
    beside->setGeometry(beside->x() + grow, beside->y(), beside->width() - grow, beside->height());
    // Only direct children of beside's parent are searched, and only the caption whose buddy is
    // beside, as dbEdit links it, is moved.
    for (QLabel *label : beside->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == beside)
            label->move(label->x() + grow, label->y());
}

zui::DBNavigator *navigator(const char *name, QWidget *parent, const QRect &geometry, zdb::DataSource *source)
{
    auto *n = new zui::DBNavigator(parent);
    n->setObjectName(QString::fromLatin1(name));
    n->setGeometry(geometry);
    n->setDataSource(source);
    return n;
}

void bindLookup(zui::DBLookupComboBox *box, zdb::DataSource *listSource, zdb::DataSource *source,
                const QString &field, bool readOnly)
{
    // load shows the field's key on the current row, or an empty key when there is no dataset, it
    // is inactive, it lacks the field or no row is current.
    auto load = [box, source, field] {
        zdb::DataSet *ds = source->dataSet();
        zdb::Field *f = ds && ds->active() ? ds->findField(field) : nullptr;
        const bool onRow = f && ds->currentDisplayRow() >= 0;
        // The box's signals are blocked while its key is set, so a reload is never taken for a
        // user's choice and written back.
        const QSignalBlocker quiet(box);
        box->setKeyValue(onRow ? f->value() : QVariant());
    };
    QObject::connect(source, &zdb::DataSource::dataChanged, box, load);
    QObject::connect(source, &zdb::DataSource::currentChanged, box, load);
    QObject::connect(source, &zdb::DataSource::stateChanged, box, load);
    // Only changes to the bound field, matched without regard to case, reload the box.
    QObject::connect(source, &zdb::DataSource::fieldChanged, box, [load, field](zdb::Field *f) {
        if (f && f->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            load();
    });
    // The list may be read again after the row: choose again once the box has reloaded it.
    QObject::connect(listSource, &zdb::DataSource::dataChanged, box, load);
    if (readOnly) {
        box->setEnabled(false);
    } else {
        QObject::connect(box, &QComboBox::activated, box, [box, source, field] {
            zui::guard([&] {
                zdb::DataSet *ds = source->dataSet();
                // Nothing is written without an active dataset, or while browsing an empty one,
                // where there is no row to edit.
                if (!ds || !ds->active() || (ds->state() == zdb::DataSetState::Browse && ds->isEmpty()))
                    return;
                // A browsing dataset is put into edit first; one already editing or inserting
                // takes the value directly.
                if (ds->state() == zdb::DataSetState::Browse)
                    ds->edit();
                ds->fieldByName(field)->setValue(box->keyValue());
            });
        });
    }
    // The first load shows the current row's key at once, before any signal arrives.
    load();
}

const std::vector<zui::GridColumn> &visitorColumns()
{
    // The name and company give up some room so that the whole row, with its
    // masked numbers, ten-digit keys and badges and captions shown whole, fits a page
    // at the window's size.
    static const std::vector<zui::GridColumn> columns = {
        {QStringLiteral("ID"), QStringLiteral("ID_VISITANTE"), 40},
        {QStringLiteral("Nª Crachá"), QStringLiteral("CRACHA"), 60},
        {QStringLiteral("Nome do Visitante"), QStringLiteral("NOME"), 135},
        {QStringLiteral("R.G."), QStringLiteral("RG"), 80},
        {QStringLiteral("CPF"), QStringLiteral("CPF"), 90},
        {QStringLiteral("Empresa"), QStringLiteral("EMPRESA"), 62},
        {QStringLiteral("Ap. p/ Visita"), QStringLiteral("AP_VISITA"), 80},
        {QStringLiteral("Entrada"), QStringLiteral("ENTRADA"), 50},
        {QStringLiteral("Saída"), QStringLiteral("SAIDA"), 50},
        {QStringLiteral("Período"), QStringLiteral("PERIODO"), 50},
        {QStringLiteral("Status"), QStringLiteral("STATUS"), 80},
        {QStringLiteral("Permitido"), QStringLiteral("PERMITIDO"), 60}};
    // The static list is built on the first call and the same reference is returned after it.
    return columns;
}

} // namespace cadastro_layout
