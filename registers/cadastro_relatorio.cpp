// Page 7 "Relatório": the report filters of visits, visitors and memoranda,
// their result grids, the previews of the printed layouts, and the badges.
// The statements themselves come from relatoriofilters.*; this file reads the
// controls, binds the parameters and opens the datasets.
#include "registers/cadastro.h"
#include "registers/cadastro_layout.h"
#include "registers/relatoriofilters.h"

#include "data/dms.h"
#include "desk/gridpaint.h"
#include "desk/gridwidths.h"
#include "reports/imp.h"
#include "platform/db/displayformat.h"
#include "platform/db/field.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Starting date of the "De:" boxes on the visits and memoranda tabs; their time boxes start at
// 0:00:00, so the default period covers the whole first day.
const QDate kDesignStart(2009, 9, 14);
// Starting date of the "Até:" boxes; paired with time boxes set to 23:59:59, so the default period
// ends at the last second of this day.
const QDate kDesignEnd(2009, 9, 15);

// Display format that setDisplayFormat gives to the time fields of the visits and visitors
// results.
const QString kHoursMinutes = QStringLiteral(" HH:nn");

// Builds a grid with no parent; it becomes owned by the page once a caller adds it to a layout
// installed on that page.
zui::DBGrid *resultGrid(const char *name, zdb::DataSource *source, const std::vector<zui::GridColumn> &columns)
{
    // The columns passed here are only the starting captions and widths; each caller then calls
    // fitColumns.
    auto *g = new zui::DBGrid;
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(source);
    g->setColumns(columns);
    return g;
}

// keyField is the value keyValue() later hands to relatorio::lookupId, while listField is the text
// the doorman sees; the 180 minimum width keeps names readable in the narrow filter column.
zui::DBLookupComboBox *lookup(const char *name, zdb::DataSource *source, const char *keyField, const char *listField)
{
    auto *c = new zui::DBLookupComboBox;
    c->setObjectName(QString::fromLatin1(name));
    c->setKeyField(QString::fromLatin1(keyField));
    c->setListField(QString::fromLatin1(listField));
    c->setListSource(source);
    c->setMinimumWidth(180);
    return c;
}

QCheckBox *check(const char *name, const QString &text)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton *button(const char *name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Date boxes show day/month/year and open a calendar; setPeriod pairs each one with a timeBox.
QDateEdit *dateBox(const char *name, const QDate &date)
{
    auto *d = new QDateEdit(date);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(120);
    return d;
}

// Seconds are shown so that the 23:59:59 end of a default period can be seen and edited.
QTimeEdit *timeBox(const char *name, const QTime &time)
{
    auto *t = new QTimeEdit(time);
    t->setObjectName(QString::fromLatin1(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setMinimumWidth(90);
    return t;
}

// "De:" / "Até:" rows of a period.
QWidget *periodBoxes(QDateEdit *fromDate, QTimeEdit *fromTime, QDateEdit *toDate, QTimeEdit *toTime)
{
    // The widget with its own grid lets a caller place the two rows as one item in its column
    // layout.
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("De:")), 0, 0);
    g->addWidget(fromDate, 0, 1);
    g->addWidget(fromTime, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Até:")), 1, 0);
    g->addWidget(toDate, 1, 1);
    g->addWidget(toTime, 1, 2);
    return w;
}

// Same wrapping as the lambdas elsewhere on this form: the member handler runs inside zui::guard,
// with the form as the connection context so the connection ends with the form.
void connectClick(QAbstractButton *b, TFrmCadastro *w, void (TFrmCadastro::*handler)())
{
    QObject::connect(b, &QAbstractButton::clicked, w, [w, handler] { zui::guard([w, handler] { (w->*handler)(); }); });
}

// Precondition: the query text must already carry the Inicial and Final parameters, so callers
// bind them only after rebuild and only when the period box is checked.
void setPeriod(zdb::Query *q, QDateEdit *fromDate, QTimeEdit *fromTime, QDateEdit *toDate, QTimeEdit *toTime)
{
    q->paramByName(QStringLiteral("Inicial")).setValue(relatorio::periodText(fromDate->date(), fromTime->time()));
    q->paramByName(QStringLiteral("Final")).setValue(relatorio::periodText(toDate->date(), toTime->time()));
}

// Closes the query and writes its new text. A search that cannot run keeps the
// query closed with no text, so that the grid and a preview show no row.
bool rebuild(zdb::Query *q, const std::optional<QStringList> &lines)
{
    // Closing comes before the text change, so an open result is never left behind a statement
    // that no longer matches it.
    q->close();
    q->sql().clear();
    // An empty optional is how the relatorio builders signal a search that cannot run; the text
    // stays cleared and callers skip opening.
    if (!lines)
        return false;
    q->sql() = *lines;
    return true;
}

// Shows a layout's preview; a result too large to be read on paper is named
// first, with its size, and the doorman chooses whether to make the pages.
void previewAsking(const QString &layout, const QString &rowsNoun)
{
    // The layout is looked up by name on FrmImp; a missing layout or a dataset that is not a Query
    // skips the size check and goes straight to the preview.
    zrep::Report *report = FrmImp->layout(layout);
    if (auto *q = qobject_cast<zdb::Query *>(report ? report->dataSet : nullptr)) {
        const zrep::GroupBand *group = report->groupBand();
        // Rows are counted together with distinct values of the group band's expression when that
        // band is enabled, else with an empty expression, so estimatedPages can allow for group
        // breaks.
        const auto count = q->countRows(group && group->enabled ? group->expression : QString());
        // Only when previewAsksFirst says the count is large is the doorman asked; any answer
        // other than Yes returns with no preview.
        if (relatorio::previewAsksFirst(count.rows) &&
            zui::messageDlg(relatorio::previewSizeQuestion(count.rows, report->estimatedPages(count.rows, count.distinct),
                                                           rowsNoun),
                            zui::MsgType::Confirmation, zui::MbYes | zui::MbNo) != zui::MbYes)
            return;
    }
    FrmImp->previewLayout(layout);
}

// Each named field gets the hours:minutes format; only TEMPO_V is marked as a length of time, so
// Button7Click's ENTRADA, SAIDA and PERIODO all get lengthOfTime false.
void setDisplayFormat(zdb::Query *q, std::initializer_list<const char *> fields)
{
    for (const char *f : fields) {
        zdb::Field *field = q->fieldByName(QString::fromLatin1(f));
        field->displayFormat = kHoursMinutes;
        // A visit's length, unlike the visitor's allowed times, runs past 23 hours.
        field->lengthOfTime = qstrcmp(f, "TEMPO_V") == 0;
    }
}

} // namespace

void TFrmCadastro::createRelatorioPage()
{
    // The report lives on page 7 of PageControl1; the three tabs are built in the order Visitas,
    // Visitantes, Memorando and the first one is shown.
    QWidget *page = PageControl1->widget(7);
    auto *outer = new QVBoxLayout(page);
    PageControl2 = new QTabWidget(page);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    outer->addWidget(PageControl2);
    auto *visitas = new QWidget, *visitantes = new QWidget, *memorando = new QWidget;
    PageControl2->addTab(visitas, QStringLiteral("Visitas"));
    PageControl2->addTab(visitantes, QStringLiteral("Visitantes"));
    PageControl2->addTab(memorando, QStringLiteral("Memorando"));
    createRelatorioVisitas(visitas);
    createRelatorioVisitantes(visitantes);
    createRelatorioMemorando(memorando);
    PageControl2->setCurrentIndex(0);

}

void TFrmCadastro::createRelatorioVisitas(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);

    // Starts checked, so the picker panel is visible and Button6Click restricts visits to the
    // picked visitor unless the doorman unticks it.
    CheckBox1 = check("CheckBox1", QStringLiteral("Habilitar Filtro de Visitas somente do Visitante? Desmarque para todos."));
    CheckBox1->setChecked(true);
    CheckBox1->setAutoFillBackground(true);
    // A yellow background makes this switch stand out from the other filter boxes.
    CheckBox1->setStyleSheet(QStringLiteral("QCheckBox { background-color: yellow; }"));
    layout->addWidget(CheckBox1);

    Panel2 = new QFrame;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    auto *picker = new QGridLayout(Panel2);
    Edit1 = new QLineEdit;
    Edit2 = new QLineEdit;
    Edit5 = new QLineEdit;
    Edit6 = new QLineEdit;
    const std::pair<QLineEdit *, const char *> boxes[] = {
        {Edit1, "Nome do Visitante"}, {Edit2, "R.G."}, {Edit5, "CPF"}, {Edit6, "Crachá"}};
    // After the loop column is 4: the Retirar Filtro button takes column 4 of the edit row and the
    // grid spans column + 1 = 5 columns under the captions and the button.
    int column = 0;
    for (const auto &[box, caption] : boxes) {
        picker->addWidget(new QLabel(QString::fromUtf8(caption)), 0, column);
        picker->addWidget(box, 1, column);
        ++column;
    }
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit6->setObjectName(QStringLiteral("Edit6"));
    // The name box gets three shares of the extra width, since names are longer than the document
    // and badge numbers.
    picker->setColumnStretch(0, 3);
    suiButton2 = button("suiButton2", QStringLiteral("Retirar Filtro"));
    picker->addWidget(suiButton2, 1, column);
    DBGrid7 = resultGrid("DBGrid7", DM->dsVISITANTE_R, cadastro_layout::visitorColumns());
    // The picker grid shares the cell painter of the visitors grids on this page and of DBGrid10.
    DBGrid7->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid4DrawColumnCell(cell); });
    DBGrid7->fitColumns(desk::visitorWidest());
    DBGrid7->setMinimumHeight(110);
    picker->addWidget(DBGrid7, 2, 0, 1, column + 1);
    // Stretch 2 for the picker against 3 for DBGrid8, so the visits result gets the larger share
    // of the page's height.
    layout->addWidget(Panel2, 2);

    auto *filters = new QGridLayout;
    CheckBox2 = check("CheckBox2", QStringLiteral("Visitas Realizadas no período:"));
    RadioGroup1 = new QGroupBox;
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *radios = new QHBoxLayout(RadioGroup1);
    RadioGroup1Entrada = new QRadioButton(QStringLiteral("Entrada"));
    RadioGroup1Saida = new QRadioButton(QStringLiteral("Saída"));
    // Entrada is the default; Button6Click reads only RadioGroup1Saida, so byExit is true only
    // when Saída is picked.
    RadioGroup1Entrada->setChecked(true);
    radios->addWidget(RadioGroup1Entrada);
    radios->addWidget(RadioGroup1Saida);
    DateTimePicker1 = dateBox("DateTimePicker1", kDesignStart);
    DateTimePicker2 = timeBox("DateTimePicker2", QTime(0, 0, 0));
    DateTimePicker3 = dateBox("DateTimePicker3", kDesignEnd);
    DateTimePicker4 = timeBox("DateTimePicker4", QTime(23, 59, 59));
    auto *period = new QVBoxLayout;
    period->addWidget(CheckBox2);
    period->addWidget(RadioGroup1);
    period->addWidget(periodBoxes(DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4));
    period->addStretch();
    // The period column spans six rows, the same as filter rows 0 to 5 of columns 1 and 2.
    filters->addLayout(period, 0, 0, 6, 1);

    CheckBox3 = check("CheckBox3", QStringLiteral("Zodazade que liberou a entrada:"));
    DBLookupComboBox2 = lookup("DBLookupComboBox2", DM->dsZODAZADES, "ID_ZODAZADE", "NOME");
    CheckBox4 = check("CheckBox4", QStringLiteral("Zodazade que liberou a saída:"));
    DBLookupComboBox3 = lookup("DBLookupComboBox3", DM->dsZODAZADES, "ID_ZODAZADE", "NOME");
    CheckBox5 = check("CheckBox5", QStringLiteral("Local"));
    DBLookupComboBox4 = lookup("DBLookupComboBox4", DM->dsLOCAIS, "ID_LOCAL", "DESCRICAO");
    CheckBox6 = check("CheckBox6", QStringLiteral("Saídas Atrasadas do Local"));
    CheckBox7 = check("CheckBox7", QStringLiteral("Tempo de Visita"));
    ComboBox1 = new QComboBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so the comparison is whatever currentText holds, typed or picked, and it goes into
    // f.comparison unchecked here.
    ComboBox1->setEditable(true);
    ComboBox1->addItems(relatorio::comparisons());
    ComboBox1->setToolTip(QStringLiteral("> Maior\n< Menor\n= Igual\n>= Maior Igual\n<= Menor Igual\n<> Diferente"));
    // The visit length to compare against, one hour by default; Button6Click reads it only when
    // CheckBox7 is checked.
    DateTimePicker5 = timeBox("DateTimePicker5", QTime(1, 0, 0));
    auto *length = new QHBoxLayout;
    length->addWidget(ComboBox1);
    length->addWidget(DateTimePicker5);
    CheckBox14 = check("CheckBox14", QStringLiteral("Destino da Visita"));
    DBLookupComboBox10 = lookup("DBLookupComboBox10", DM->dsDESTINOS, "ID_DESTINO", "DESCRICAO");
    // The visits-by-destination layout heads its pages with the current destination.
    connect(DBLookupComboBox10, &QComboBox::activated, this, [this] {
        zui::guard([this] {
            // A null key (nothing picked) or a closed destinations dataset leaves its current row
            // where it is.
            const QVariant key = DBLookupComboBox10->keyValue();
            if (!key.isNull() && DM->dbDESTINOS->active())
                DM->dbDESTINOS->locate(QStringLiteral("ID_DESTINO"), key);
        });
    });
    filters->addWidget(CheckBox3, 0, 1);
    filters->addWidget(DBLookupComboBox2, 0, 2);
    filters->addWidget(CheckBox4, 1, 1);
    filters->addWidget(DBLookupComboBox3, 1, 2);
    filters->addWidget(CheckBox5, 2, 1);
    filters->addWidget(DBLookupComboBox4, 2, 2);
    filters->addWidget(CheckBox6, 3, 1, 1, 2);
    filters->addWidget(CheckBox7, 4, 1);
    filters->addLayout(length, 4, 2);
    filters->addWidget(CheckBox14, 5, 1);
    filters->addWidget(DBLookupComboBox10, 5, 2);
    Button6 = button("Button6", QStringLiteral("Buscar"));
    Button8 = button("Button8", QStringLiteral("Visualizar Impressão"));
    auto *actions = new QVBoxLayout;
    actions->addWidget(Button6);
    actions->addWidget(Button8);
    actions->addStretch();
    // The Buscar and preview buttons span all six filter rows in column 3, while column 2 with the
    // lookups takes the extra width.
    filters->addLayout(actions, 0, 3, 6, 1);
    filters->setColumnStretch(2, 1);
    layout->addLayout(filters);

    // Column widths below are starting values; fitColumns with desk::visitWidest adjusts them
    // afterwards.
    DBGrid8 = resultGrid("DBGrid8", DM->dsRELATORIO,
                         {{QStringLiteral("ID"), QStringLiteral("ID_VISITA"), 40},
                          {QStringLiteral("Visitante"), QStringLiteral("NOME"), 160},
                          {QStringLiteral("Data da Entrada"), QStringLiteral("ENTRADA"), 140},
                          {QStringLiteral("Zodazade Ent."), QStringLiteral("NOME_1"), 100},
                          {QStringLiteral("Data da Saída"), QStringLiteral("SAIDA"), 140},
                          {QStringLiteral("Zodazade Sai."), QStringLiteral("NOME_2"), 100},
                          {QStringLiteral("Previsão Saída"), QStringLiteral("SAIDA_P"), 140},
                          {QStringLiteral("Atraso!"), QStringLiteral("ATRASO"), 50},
                          {QStringLiteral("T. Visita"), QStringLiteral("TEMPO_V"), 60},
                          {QStringLiteral("Local"), QStringLiteral("DESCRICAO"), 100},
                          {QStringLiteral("Status"), QStringLiteral("STATUS"), 80},
                          {QStringLiteral("Permitido"), QStringLiteral("PERMITIDO"), 60}});
    // Visit rows get their own painter, DBGrid8DrawColumnCell, unlike the other grids on this
    // page.
    DBGrid8->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid8DrawColumnCell(cell); });
    DBGrid8->fitColumns(desk::visitWidest());
    layout->addWidget(DBGrid8, 3);

    connectClick(suiButton2, this, &TFrmCadastro::suiButton2Click);
    connectClick(Button6, this, &TFrmCadastro::Button6Click);
    connectClick(Button8, this, &TFrmCadastro::Button8Click);
    // A click toggles the picker panel with the box; clicked is not emitted by setChecked, so the
    // initial checked state needs no call.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { zui::guard([this] { CheckBox1Click(); }); });
    const std::pair<QLineEdit *, void (TFrmCadastro::*)()> changes[] = {{Edit1, &TFrmCadastro::Edit1Change},
                                                                         {Edit2, &TFrmCadastro::Edit2Change},
                                                                         {Edit5, &TFrmCadastro::Edit5Change},
                                                                         {Edit6, &TFrmCadastro::Edit6Change}};
    // Each box runs its own EditNChange handler on every keystroke, so the picker query is rebuilt
    // as the doorman types.
    for (const auto &[box, handler] : changes)
        connect(box, &QLineEdit::textChanged, this, [this, h = handler] { zui::guard([this, h] { (this->*h)(); }); });
}

void TFrmCadastro::createRelatorioVisitantes(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *top = new QGridLayout;
    CheckBox8 = check("CheckBox8", QStringLiteral("Status"));
    // Status filter; its key is read by Button7Click even when CheckBox8 is unticked, and
    // visitorsQuery gets both the flag and the id.
    DBLookupComboBox5 = lookup("DBLookupComboBox5", DM->dsSTATUS, "ID_STATUS", "STATUS");
    CheckBox9 = check("CheckBox9", QStringLiteral("Filtrar por ID"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Button7Click passes Memo1's whole plain text as idText, so the instructions are sent as they
    // stand unless the doorman replaces them.
    Memo1->setPlainText(QStringLiteral("Apague este texto e insira os ID's dos \nVisitantes separados por virgula:\n\n"
                                       "Ex.: 1, 2, 5, 10, 25, 79, 156, 160"));
    Memo1->setMaximumHeight(90);
    Button7 = button("Button7", QStringLiteral("Buscar"));
    Button9 = button("Button9", QStringLiteral("Visualizar Impressão"));
    // A tool button so the icon can sit above the text at 32 pixels; the fixed vertical policy
    // keeps it from growing with the row.
    BitBtn2 = new QToolButton;
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setText(QStringLiteral("Imprimir Crachás"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BitBtn2->setIconSize(QSize(32, 32));
    BitBtn2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    BitBtn2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    top->addWidget(CheckBox8, 0, 0);
    top->addWidget(DBLookupComboBox5, 0, 1);
    top->addWidget(CheckBox9, 1, 0, Qt::AlignTop);
    top->addWidget(Memo1, 1, 1);
    auto *actions = new QVBoxLayout;
    actions->addWidget(Button7);
    actions->addWidget(Button9);
    actions->addWidget(BitBtn2);
    actions->addStretch();
    top->addLayout(actions, 0, 2, 2, 1);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);
    // The visitors result uses dsRELATORIO1, whose query dbRELATORIO1 is filled both by
    // Button7Click and by BitBtn1Click's badge query.
    DBGrid9 = resultGrid("DBGrid9", DM->dsRELATORIO1, cadastro_layout::visitorColumns());
    DBGrid9->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid4DrawColumnCell(cell); });
    DBGrid9->fitColumns(desk::visitorWidest());
    layout->addWidget(DBGrid9, 1);

    connectClick(Button7, this, &TFrmCadastro::Button7Click);
    connectClick(Button9, this, &TFrmCadastro::Button9Click);
    connectClick(BitBtn2, this, &TFrmCadastro::BitBtn2Click);
}

void TFrmCadastro::createRelatorioMemorando(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *top = new QGridLayout;
    // The memoranda tab starts with the same default period as the visits tab.
    CheckBox10 = check("CheckBox10", QStringLiteral("Período da Contestação"));
    DateTimePicker6 = dateBox("DateTimePicker6", kDesignStart);
    DateTimePicker7 = timeBox("DateTimePicker7", QTime(0, 0, 0));
    DateTimePicker8 = dateBox("DateTimePicker8", kDesignEnd);
    DateTimePicker9 = timeBox("DateTimePicker9", QTime(23, 59, 59));
    CheckBox11 = check("CheckBox11", QStringLiteral("Filtrar Contestado"));
    CheckBox12 = check("CheckBox12", QStringLiteral("Zodazade do Memorando:"));
    DBLookupComboBox6 = lookup("DBLookupComboBox6", DM->dsZODAZADES, "ID_ZODAZADE", "NOME");
    CheckBox13 = check("CheckBox13", QStringLiteral("Zodazade que confirmou a Contestação:"));
    DBLookupComboBox7 = lookup("DBLookupComboBox7", DM->dsZODAZADES, "ID_ZODAZADE", "NOME");
    Button11 = button("Button11", QStringLiteral("Buscar"));
    Button10 = button("Button10", QStringLiteral("Visualizar Impressão"));
    auto *period = new QVBoxLayout;
    period->addWidget(CheckBox10);
    period->addWidget(periodBoxes(DateTimePicker6, DateTimePicker7, DateTimePicker8, DateTimePicker9));
    top->addLayout(period, 0, 0, 3, 1);
    top->addWidget(CheckBox11, 0, 1, 1, 2);
    top->addWidget(CheckBox12, 1, 1);
    top->addWidget(DBLookupComboBox6, 1, 2);
    top->addWidget(CheckBox13, 2, 1);
    top->addWidget(DBLookupComboBox7, 2, 2);
    auto *actions = new QVBoxLayout;
    actions->addWidget(Button11);
    actions->addWidget(Button10);
    actions->addStretch();
    top->addLayout(actions, 0, 3, 3, 1);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    DBGrid10 = resultGrid("DBGrid10", DM->dsRELATORIO2,
                          {{QStringLiteral("ID"), QStringLiteral("ID_ATA"), 40},
                           {QStringLiteral("ID Zodazade"), QStringLiteral("ID_ZODAZADE"), 80},
                           {QStringLiteral("Data Contestação"), QStringLiteral("DATA"), 130},
                           {QStringLiteral("Contestado"), QStringLiteral("CONSTESTA"), 70},
                           {QStringLiteral("Zodazade Confirmou"), QStringLiteral("ID_ZODAZADE_C"), 110},
                           {QStringLiteral("Data Confirmação"), QStringLiteral("DATA_C"), 130}});
    DBGrid10->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid4DrawColumnCell(cell); });
    // Only the key and date columns are fitted; CONSTESTA keeps its 70 starting width.
    DBGrid10->fitColumns({{QStringLiteral("ID_ATA"), desk::widestKey()},
                          {QStringLiteral("ID_ZODAZADE"), desk::widestKey()},
                          {QStringLiteral("DATA"), desk::widestMoment()},
                          {QStringLiteral("ID_ZODAZADE_C"), desk::widestKey()},
                          {QStringLiteral("DATA_C"), desk::widestMoment()}});

    // The current memorandum and its contest, to read only.
    auto edit = [](const char *field) {
        // Each edit is bound to dsRELATORIO2 and so follows the row selected in DBGrid10.
        auto *e = new zui::DBEdit;
        e->setDataSource(DM->dsRELATORIO2);
        e->setDataField(QString::fromLatin1(field));
        return e;
    };
    auto memo = [](const char *field) {
        auto *m = new zui::DBMemo;
        // Memos and the check box are bound through link() rather than directly, as zui::DBMemo
        // and zui::DBCheckBox expose it.
        m->link()->setDataSource(DM->dsRELATORIO2);
        m->link()->setDataField(QString::fromLatin1(field));
        return m;
    };
    auto panel = [](const char *name) {
        auto *p = new QFrame;
        p->setObjectName(QString::fromLatin1(name));
        p->setFrameShape(QFrame::Panel);
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, QColor(0xE7, 0xE7, 0xE7));
        p->setPalette(pal);
        // Disabling the frame disables every bound control inside it, so the current memorandum
        // and contest can be read but not changed here.
        p->setEnabled(false);
        return p;
    };
    Panel3 = panel("Panel3");
    auto *memoForm = new QFormLayout(Panel3);
    memoForm->addRow(QStringLiteral("ID"), edit("ID_ATA"));
    memoForm->addRow(QStringLiteral("Data do Lançamento"), edit("DATA"));
    memoForm->addRow(QStringLiteral("Zodazade que Lançou o Histórico"), edit("NOME"));
    memoForm->addRow(QStringLiteral("Memorando"), memo("ATA"));
    auto *contested = new zui::DBCheckBox(QStringLiteral("Contestar?"));
    contested->link()->setDataSource(DM->dsRELATORIO2);
    contested->link()->setDataField(QStringLiteral("CONSTESTA"));
    // An empty caption puts the check box in the value column, aligned with the fields above.
    memoForm->addRow(QString(), contested);
    Panel4 = panel("Panel4");
    auto *contestForm = new QFormLayout(Panel4);
    contestForm->addRow(QStringLiteral("Zodazade que Confirmou"), edit("NOME_1"));
    contestForm->addRow(QStringLiteral("Data da Confirmação"), edit("DATA_C"));
    contestForm->addRow(QStringLiteral("Contestação"), memo("CONSTESTACAO"));

    // The result across the page, the two panels side by side below it: each
    // panel then has room for its captions and whole values beside them.
    layout->addWidget(DBGrid10, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Panel3, 1);
    bottom->addWidget(Panel4, 1);
    layout->addLayout(bottom, 1);

    connectClick(Button11, this, &TFrmCadastro::Button11Click);
    connectClick(Button10, this, &TFrmCadastro::Button10Click);
}

// ---- Visitor picker ----

void TFrmCadastro::pickerFilter(QLineEdit *box, int column)
{
    // Only this box's text filters; the other three boxes keep their text but do not take part in
    // the query.
    const QString text = box->text();
    // Emptying a box resets the picker as Retirar Filtro does, clearing the other boxes too.
    if (text.isEmpty()) {
        suiButton2Click();
        return;
    }
    zdb::Query *q = DM->dbVISITANTE_R;
    // The column chosen by the caller picks the statement; the text is bound to Filtro as a
    // contains pattern, so typing "Ana" in Edit1 searches names containing it through
    // PickerColumn::Nome.
    rebuild(q, relatorio::pickerQuery(relatorio::PickerColumn(column)));
    q->paramByName(QStringLiteral("Filtro")).setValue(relatorio::containsPattern(text));
    readForUser(*q, [q] { q->open(); });
}

// Each box maps to one PickerColumn, passed as int and turned back into the enum by pickerFilter.
void TFrmCadastro::Edit1Change() { pickerFilter(Edit1, int(relatorio::PickerColumn::Nome)); }
void TFrmCadastro::Edit2Change() { pickerFilter(Edit2, int(relatorio::PickerColumn::Rg)); }
void TFrmCadastro::Edit5Change() { pickerFilter(Edit5, int(relatorio::PickerColumn::Cpf)); }
void TFrmCadastro::Edit6Change() { pickerFilter(Edit6, int(relatorio::PickerColumn::Cracha)); }

void TFrmCadastro::suiButton2Click()
{
    for (QLineEdit *box : {Edit1, Edit2, Edit5, Edit6}) {
        // Blocking signals is needed: without it each clear would fire EditNChange, which on empty
        // text calls back into this method.
        const QSignalBlocker quiet(box);
        box->clear();
    }
    zdb::Query *q = DM->dbVISITANTE_R;
    // With no column the picker query lists visitors unfiltered.
    rebuild(q, relatorio::pickerQuery());
    readForUser(*q, [q] { q->open(); });
}

void TFrmCadastro::CheckBox1Click() { Panel2->setVisible(CheckBox1->isChecked()); }

// ---- Searches ----

void TFrmCadastro::Button6Click()
{
    zdb::Query *picker = DM->dbVISITANTE_R;
    relatorio::VisitFilters f;
    f.period = CheckBox2->isChecked();
    f.byExit = RadioGroup1Saida->isChecked();
    f.oneVisitor = CheckBox1->isChecked();
    // The visitor id is taken only when the picker has a current row; otherwise f.visitorId keeps
    // its default and visitsQuery decides what oneVisitor means without it.
    if (f.oneVisitor && picker->active() && picker->recNo() > 0)
        f.visitorId = picker->fieldValue(QStringLiteral("ID_VISITANTE"));
    f.openedBy = CheckBox3->isChecked();
    // Lookup ids are read whether or not their check box is ticked; the flags next to them tell
    // visitsQuery which ones apply.
    f.openedById = relatorio::lookupId(DBLookupComboBox2->keyValue());
    f.closedBy = CheckBox4->isChecked();
    f.closedById = relatorio::lookupId(DBLookupComboBox3->keyValue());
    f.place = CheckBox5->isChecked();
    f.placeId = relatorio::lookupId(DBLookupComboBox4->keyValue());
    f.late = CheckBox6->isChecked();
    f.length = CheckBox7->isChecked();
    f.comparison = ComboBox1->currentText();
    f.destination = CheckBox14->isChecked();
    f.destinationId = relatorio::lookupId(DBLookupComboBox10->keyValue());

    zdb::Query *q = DM->dbRELATORIO;
    // A search that cannot run returns here, leaving dbRELATORIO closed with no text.
    if (!rebuild(q, relatorio::visitsQuery(f)))
        return;
    // Parameters are bound after rebuild because the new text is what declares them; Tempo exists
    // only when the length filter is on.
    if (f.length)
        q->paramByName(QStringLiteral("Tempo")).setValue(relatorio::lengthText(DateTimePicker5->time()));
    if (f.period)
        setPeriod(q, DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4);
    readForUser(*q, [q] { q->open(); });
    // Applied after the query is opened, to the fields of this result.
    setDisplayFormat(q, {"TEMPO_V"});
}

void TFrmCadastro::Button7Click()
{
    relatorio::VisitorFilters f;
    f.status = CheckBox8->isChecked();
    // The status id and the ID list are both collected; the check boxes decide which reach the
    // statement.
    f.statusId = relatorio::lookupId(DBLookupComboBox5->keyValue());
    f.ids = CheckBox9->isChecked();
    f.idText = Memo1->toPlainText();
    zdb::Query *q = DM->dbRELATORIO1;
    if (!rebuild(q, relatorio::visitorsQuery(f)))
        return;
    readForUser(*q, [q] { q->open(); });
    setDisplayFormat(q, {"ENTRADA", "SAIDA", "PERIODO"});
}

void TFrmCadastro::Button11Click()
{
    relatorio::MemoFilters f;
    f.period = CheckBox10->isChecked();
    f.contested = CheckBox11->isChecked();
    f.author = CheckBox12->isChecked();
    f.authorId = relatorio::lookupId(DBLookupComboBox6->keyValue());
    f.confirmer = CheckBox13->isChecked();
    f.confirmerId = relatorio::lookupId(DBLookupComboBox7->keyValue());
    zdb::Query *q = DM->dbRELATORIO2;
    // The memoranda search binds its period parameters only when CheckBox10 is checked, matching
    // what memorandaQuery was told.
    rebuild(q, relatorio::memorandaQuery(f));
    if (f.period)
        setPeriod(q, DateTimePicker6, DateTimePicker7, DateTimePicker8, DateTimePicker9);
    readForUser(*q, [q] { q->open(); });
}

// ---- Previews and badges ----

void TFrmCadastro::Button8Click()
{
    // With the destination filter on, the by-destination layout QuickRep3 is previewed, whose page
    // heads follow the dbDESTINOS row set when a destination is picked; otherwise QuickRep15.
    previewAsking(CheckBox14->isChecked() ? QStringLiteral("QuickRep3") : QStringLiteral("QuickRep15"),
                  QStringLiteral("visitas"));
}

// The visitors layout is previewed as it stands; it does not run Button7Click first.
void TFrmCadastro::Button9Click() { previewAsking(QStringLiteral("QuickRep1"), QStringLiteral("visitantes")); }

// Same badges layout as BitBtn1Click, but without rebuilding dbRELATORIO1 first.
void TFrmCadastro::BitBtn2Click() { previewAsking(QStringLiteral("QuickRep4"), QStringLiteral("crachás")); }

void TFrmCadastro::Button10Click() { previewAsking(QStringLiteral("QuickRep2"), QStringLiteral("memorandos")); }

void TFrmCadastro::BitBtn1Click()
{
    zdb::Table *visitor = DM->dbVISITANTE;
    // A null id when the visitors table is closed or has no current row; badgeQuery receives it as
    // is.
    QVariant id;
    if (visitor->active() && visitor->recNo() > 0)
        id = visitor->fieldValue(QStringLiteral("ID_VISITANTE"));
    // The badge statement replaces whatever the last Buscar on the Visitantes tab left in
    // dbRELATORIO1.
    zdb::Query *q = DM->dbRELATORIO1;
    // Opened directly and only when the statement was built; the preview below is still offered
    // either way.
    if (rebuild(q, relatorio::badgeQuery(id)))
        q->open();
    previewAsking(QStringLiteral("QuickRep4"), QStringLiteral("crachás"));
}

void TFrmCadastro::DBGrid8DrawColumnCell(const zui::GridCell &cell)
{
    // Painting of visit rows is left wholly to desk::visitStatePaint.
    desk::visitStatePaint(cell);
}
