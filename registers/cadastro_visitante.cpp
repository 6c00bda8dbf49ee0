// The visitor page: the visitor's boxes on dsVISITANTE, the search list of
// the console under them, the navigator's after-click, the destinations
// picker that writes AP_VISITA and the save-error panel.
#include "registers/cadastro.h"
#include "data/dms.h"
#include "desk/gridwidths.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "registers/cadastro_layout.h"
#include "registers/cadastro_rules.h"

#include <QHBoxLayout>

using namespace cadastro_layout;

namespace {

QFrame *plainFrame(QWidget *parent, const QRect &geometry)
{
    // A sunken styled frame at a fixed geometry; the vehicle, company and stamp groups are built
    // on it, and child boxes then use coordinates relative to the frame rather than to the page.
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

} // namespace

void TFrmCadastro::buildVisitorPage()
{
    // Every box below goes on TabSheet1 and binds to dsVISITANTE, unless another parent or source
    // is named.
    QWidget *pg = TabSheet1;
    zdb::DataSource *src = DM->dsVISITANTE;

    DBEdit17 = dbEdit("DBEdit17", QStringLiteral("ID"), pg, 6, 4, 50, src, "ID_VISITANTE");
    // The key box is disabled, so ID_VISITANTE can be seen but never typed.
    DBEdit17->setEnabled(false);
    DBEdit18 = dbEdit("DBEdit18", QStringLiteral("Nome do Visitante"), pg, 62, 4, 300, src, "NOME");
    // Runs only after both boxes exist, since it takes the id box and the name box together.
    fitIdBox(DBEdit17, DBEdit18);
    DBEdit39 = dbEdit("DBEdit39", QStringLiteral("Nª do Crachá"), pg, 368, 4, 94, src, "CRACHA");

    DBRadioGroup3 = new zui::DBRadioGroup(QStringLiteral("Ocupação"), pg);
    DBRadioGroup3->setObjectName(QStringLiteral("DBRadioGroup3"));
    DBRadioGroup3->setGeometry(6, 44, 456, 70);
    DBRadioGroup3->setColumns(4);
    // The captions pair by position with the codes: choosing Morador, the sixth caption, writes
    // "6" to FUNCAO.
    DBRadioGroup3->setItems({QStringLiteral("Funcionário"), QStringLiteral("Visitante"), QStringLiteral("Entregador"),
                             QStringLiteral("Manutenção"), QStringLiteral("Outros"), QStringLiteral("Morador"),
                             QStringLiteral("Proprietário")},
                            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")});
    DBRadioGroup3->link()->setDataSource(src);
    DBRadioGroup3->link()->setDataField(QStringLiteral("FUNCAO"));

    DBEdit19 = dbEdit("DBEdit19", QStringLiteral("R.G."), pg, 6, 118, 98, src, "RG");
    DBEdit20 = dbEdit("DBEdit20", QStringLiteral("CPF"), pg, 108, 118, 100, src, "CPF");
    DBEdit22 = dbEdit("DBEdit22", QStringLiteral("Fone 1 do Visitante"), pg, 212, 118, 123, src, "FONEV1");
    DBEdit23 = dbEdit("DBEdit23", QStringLiteral("Fone 2 do Visitante"), pg, 339, 118, 123, src, "FONEV2");
    DBEdit24 = dbEdit("DBEdit24", QStringLiteral("Endereço"), pg, 6, 158, 456, src, "ENDERECO");

    GroupBox1 = plainFrame(pg, {6, 198, 456, 44});
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // These four boxes sit inside GroupBox1, so x 4 and y 2 are measured from the frame's corner.
    DBEdit16 = dbEdit("DBEdit16", QStringLiteral("Placa"), GroupBox1, 4, 2, 80, src, "PLACA");
    DBEdit21 = dbEdit("DBEdit21", QStringLiteral("Marca"), GroupBox1, 88, 2, 110, src, "MARCA");
    DBEdit37 = dbEdit("DBEdit37", QStringLiteral("Modelo"), GroupBox1, 202, 2, 110, src, "MODELO");
    DBEdit38 = dbEdit("DBEdit38", QStringLiteral("Descrição"), GroupBox1, 316, 2, 134, src, "DESCRICAO");

    GroupBox2 = plainFrame(pg, {6, 246, 456, 84});
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DBEdit25 = dbEdit("DBEdit25", QStringLiteral("Empresa"), GroupBox2, 4, 2, 270, src, "EMPRESA");
    DBEdit28 = dbEdit("DBEdit28", QStringLiteral("CNPJ"), GroupBox2, 278, 2, 172, src, "CNPJ");
    DBEdit26 = dbEdit("DBEdit26", QStringLiteral("Fone 1"), GroupBox2, 4, 42, 150, src, "FONEE1");
    DBEdit27 = dbEdit("DBEdit27", QStringLiteral("Fone 2"), GroupBox2, 158, 42, 150, src, "FONEE2");
    DBEdit36 = dbEdit("DBEdit36", QStringLiteral("Ramal"), GroupBox2, 312, 42, 80, src, "FONEE3");

    DBEdit30 = dbEdit("DBEdit30", QStringLiteral("Entrada Permitida até"), pg, 6, 334, 130, src, "ENTRADA");
    DBEdit31 = dbEdit("DBEdit31", QStringLiteral("Saída Permitida até"), pg, 140, 334, 122, src, "SAIDA");
    DBEdit32 = dbEdit("DBEdit32", QStringLiteral("Período Máximo"), pg, 266, 334, 98, src, "PERIODO");
    DBEdit55 = dbEdit("DBEdit55", QStringLiteral("Palavra Chave"), pg, 368, 334, 94, src, "PALAVRA");
    zui::setUpperCase(DBEdit55);

    DBEdit29 = dbEdit("DBEdit29", QStringLiteral("Visita no Apartamento"), pg, 6, 374, 270, src, "AP_VISITA");
    // Disabled for typing; AP_VISITA is written only by the destinations picker in
    // DBGrid12CellClick.
    DBEdit29->setEnabled(false);
    zui::setUpperCase(DBEdit29);
    Button2 = new QPushButton(QStringLiteral("!"), pg);
    Button2->setObjectName(QStringLiteral("Button2"));
    // The edit starts kCaptionHeight below the row's top, so the button lines up with the box and
    // not with its caption.
    Button2->setGeometry(280, 374 + kCaptionHeight, 24, kEditHeight);
    Button2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    caption(QStringLiteral("Status do Visitante"), pg, 310, 374);
    DBLookupComboBox1 = new zui::DBLookupComboBox(pg);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(310, 374 + kCaptionHeight, 152, kEditHeight);
    // The list comes from dsSTATUS by ID_STATUS and shows STATUS, while the chosen key is stored
    // in the visitor's own ID_STATUS.
    DBLookupComboBox1->setListSource(DM->dsSTATUS);
    DBLookupComboBox1->setKeyField(QStringLiteral("ID_STATUS"));
    DBLookupComboBox1->setListField(QStringLiteral("STATUS"));
    bindLookup(DBLookupComboBox1, DM->dsSTATUS, src, QStringLiteral("ID_STATUS"), false);

    caption(QStringLiteral("Observações do Visitante"), pg, 6, 414);
    DBMemo2 = new zui::DBMemo(pg);
    DBMemo2->setObjectName(QStringLiteral("DBMemo2"));
    DBMemo2->setGeometry(6, 414 + kCaptionHeight, 456, 40);
    DBMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo2->link()->setDataSource(src);
    DBMemo2->link()->setDataField(QStringLiteral("OBS"));

    // One label around the two stamp boxes: "Alterado dia:" [date] "pelo Zodazade" [doorman].
    Label45 = plainFrame(pg, {6, 472, 456, 26});
    Label45->setObjectName(QStringLiteral("Label45"));
    // A horizontal layout, not fixed geometry, so the date box and the doorman list share whatever
    // width the labels leave.
    auto *stamp = new QHBoxLayout(Label45);
    stamp->setContentsMargins(4, 2, 4, 2);
    stamp->addWidget(new QLabel(QStringLiteral("Alterado dia:"), Label45));
    DBEdit54 = new zui::DBEdit(Label45);
    DBEdit54->setObjectName(QStringLiteral("DBEdit54"));
    DBEdit54->setDataSource(src);
    DBEdit54->setDataField(QStringLiteral("DATA_ALTERADO"));
    DBEdit54->setReadOnly(true);
    // The moment shows whole, whatever the doormen's names ask of the row.
    DBEdit54->setWholeTextSample(QStringLiteral("00/00/0000 00:00:00"));
    // The Minimum policy keeps the date box from shrinking below its sample text inside the
    // layout.
    DBEdit54->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    stamp->addWidget(DBEdit54);
    stamp->addWidget(new QLabel(QStringLiteral("pelo Zodazade"), Label45));
    DBLookupComboBox11 = new zui::DBLookupComboBox(Label45);
    DBLookupComboBox11->setObjectName(QStringLiteral("DBLookupComboBox11"));
    // The doorman is looked up in dsZODAZADES by ID_ZODAZADE, shown by NOME and stored in the
    // visitor's ID_ALTERADO.
    DBLookupComboBox11->setListSource(DM->dsZODAZADES);
    DBLookupComboBox11->setKeyField(QStringLiteral("ID_ZODAZADE"));
    DBLookupComboBox11->setListField(QStringLiteral("NOME"));
    bindLookup(DBLookupComboBox11, DM->dsZODAZADES, src, QStringLiteral("ID_ALTERADO"), true);
    // The doorman takes the room the moment leaves, however long his name.
    DBLookupComboBox11->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBLookupComboBox11->setMinimumContentsLength(8);
    // Stretch factor 1 gives this list all the spare width of the row; the labels and the date box
    // keep their own size.
    stamp->addWidget(DBLookupComboBox11, 1);

    // The navigator works on dsVISITANTE, the same source as the boxes above it.
    DBNavigator1 = navigator("DBNavigator1", pg, {6, 502, 1012, 25}, src);
    // The grid shows dsFILTRO, a different source from the boxes, sized to the widest visitor
    // texts.
    DBGrid1 = zui::makeGrid("DBGrid1", pg, {6, 530, 1012, 150}, DM->dsFILTRO, visitorColumns());
    DBGrid1->fitColumns(desk::visitorWidest());
    DBGrid1->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid1DrawColumnCell(cell); });
    // Focus lands on the visitor's name box once the page is built.
    DBEdit18->setFocus();
}

void TFrmCadastro::buildPicker()
{
    // The picker lies at x 470, just right of the visitor boxes that end at 462, on a navy panel
    // over the same page.
    Panel5 = cadastro_layout::raisedPanel("Panel5", TabSheet1, {470, 4, 548, 444}, QColor(0x00, 0x00, 0x80));
    Label47 = new QLabel(QStringLiteral("Selecione os \"Destinos deste visitante\" segurando\r\n"
                                        "CTRL e clicando com o mouse nas opções abaixo."),
                         Panel5);
    Label47->setObjectName(QStringLiteral("Label47"));
    Label47->setGeometry(8, 6, 532, 40);
    Label47->setAlignment(Qt::AlignCenter);
    Label47->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold;"));
    // Lists dsDESTINOS, which Button2Click reloads each time the panel is opened.
    DBGrid12 = zui::makeGrid("DBGrid12", Panel5, {8, 50, 532, 350}, DM->dsDESTINOS,
                             {{QStringLiteral("ID"), QStringLiteral("ID_DESTINO"), 40},
                              {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 150},
                              {QStringLiteral("Tipo"), QStringLiteral("RESPONSAVEL"), 110},
                              {QStringLiteral("Fone 1"), QStringLiteral("FONE1"), 105},
                              {QStringLiteral("Fone 2"), QStringLiteral("FONE2"), 105}});
    DBGrid12->fitColumns(desk::phoneListWidest(QStringLiteral("ID_DESTINO")));
    // Several rows can be chosen at once; each click rewrites AP_VISITA from the whole current
    // selection.
    DBGrid12->setMultiSelect(true);
    Button13 = new QPushButton(QStringLiteral("Fechar"), Panel5);
    Button13->setObjectName(QStringLiteral("Button13"));
    Button13->setGeometry(234, 408, 80, 26);
    // Stays hidden until Button2 is clicked.
    Panel5->hide();
}

void TFrmCadastro::buildSaveErrorPanel()
{
    // A yellow panel over the middle of the page, shown only by code outside this page's builders.
    Panel6 = cadastro_layout::raisedPanel("Panel6", TabSheet1, {250, 250, 520, 120}, QColor(0xFF, 0xFF, 0x00));
    // The design-time text; the data module sets the text of each refusal.
    Label46 = new QLabel(QStringLiteral("A Palavra Chave digitada já esta cadastrada!\nPor favor coloque uma nova "
                                        "Palavra e salve novamente!"),
                         Panel6);
    Label46->setObjectName(QStringLiteral("Label46"));
    Label46->setGeometry(8, 8, 460, 60);
    Label46->setAlignment(Qt::AlignCenter);
    Label46->setWordWrap(true);
    Label46->setAutoFillBackground(true);
    Label46->setStyleSheet(QStringLiteral("background: white; font-family: Tahoma; font-weight: bold;"));
    auto *icon = new QLabel(Panel6);
    icon->setGeometry(472, 22, 40, 40);
    // The style's own warning icon, drawn at 32 by 32 pixels.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    suiButton27 = new QPushButton(QStringLiteral("OK"), Panel6);
    suiButton27->setObjectName(QStringLiteral("suiButton27"));
    suiButton27->setGeometry(220, 80, 80, 28);
    Panel6->hide();
}

void TFrmCadastro::connectVisitorPage()
{
    // Only DBNavigator1 gets this after-click handler; the other navigators get the delete
    // question below.
    DBNavigator1->onClick = [this](zui::NavButton b) { DBNavigator1Click(b); };
    // Every navigator's delete asks first.
    for (zui::DBNavigator *n : findChildren<zui::DBNavigator *>())
        n->confirmDelete = [] {
            // Gives true only when the answer is OK.
            return zui::messageDlg(QStringLiteral("Apaga registro?"), zui::MsgType::Confirmation,
                                   zui::MbOk | zui::MbCancel) == zui::MbOk;
        };
    connect(Button2, &QPushButton::clicked, this, [this] { zui::guard([this] { Button2Click(); }); });
    connect(DBGrid12, &QAbstractItemView::clicked, this, [this] { zui::guard([this] { DBGrid12CellClick(); }); });
    connect(Button13, &QPushButton::clicked, this, [this] { zui::guard([this] { Button13Click(); }); });
    connect(suiButton27, &QPushButton::clicked, this, [this] { zui::guard([this] { suiButton27Click(); }); });
}

void TFrmCadastro::DBNavigator1Click(zui::NavButton button)
{
    // On Refresh this runs before the requeries below.
    if (button == zui::NavButton::Refresh)
        DBEdit17Change();
    // After a save, a cancel or a refresh, both queries are read again, so the grid and the boxes
    // show the stored rows.
    if (button == zui::NavButton::Post || button == zui::NavButton::Cancel || button == zui::NavButton::Refresh) {
        DM->dbFILTRO->requery();
        DM->dbVISITANTE->requery();
        // The filter query then moves to its last row.
        DM->dbFILTRO->last();
    }
}

void TFrmCadastro::Button2Click()
{
    zdb::Query *q = DM->dbDESTINOS;
    // The query is closed before its text is replaced, and the text is cleared, so the new lines
    // do not add to the old ones.
    q->close();
    q->sql().clear();
    // Every destination, in id order, so destinations added since the panel was last opened show
    // too.
    q->sql() << QStringLiteral(" SELECT * FROM dbDESTINO ") << QStringLiteral(" ORDER BY ID_DESTINO ");
    q->open();
    // A choice made the last time the panel was open does not carry over into this one.
    DBGrid12->clearSelection();
    Panel5->show();
    // Raised so the panel sits above the visitor boxes it overlaps.
    Panel5->raise();
}

void TFrmCadastro::DBGrid12CellClick()
{
    const QList<int> rows = DBGrid12->selectedRows();
    // With nothing chosen the row is left alone and AP_VISITA keeps its text.
    if (rows.isEmpty())
        return;
    zdb::DataSet *picker = DM->dbDESTINOS;
    QList<qlonglong> ids;
    for (int row : rows) {
        // The grid's rows count from 0 and record numbers from 1: grid row 0 is record 1. The
        // picker's current record moves while the ids are read.
        picker->setRecNo(row + 1);
        ids << picker->fieldByName(QStringLiteral("ID_DESTINO"))->asInteger();
    }
    zdb::DataSet *visitor = DM->dbVISITANTE;
    // Only a browsing row is put into edit; a row already in insert or edit takes the value as it
    // is.
    if (visitor->state() == zdb::DataSetState::Browse)
        visitor->edit();
    // Ids 1, 4 and 7 chosen write "1, 4, 7".
    visitor->fieldByName(QStringLiteral("AP_VISITA"))->setAsString(cadastro::destinationsText(ids));
}

// Closing the picker saves nothing; AP_VISITA was already written on each click and is stored when
// the row is saved.
void TFrmCadastro::Button13Click() { Panel5->hide(); }

void TFrmCadastro::suiButton27Click()
{
    // Focus goes back to the keyword box so a new word can be typed and the row saved again.
    DBEdit55->setFocus();
    Panel6->hide();
}
