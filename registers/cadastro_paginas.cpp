// Pages 1 to 6: agenda, places, destinations, statuses, doormen and
// administrator logins. Each page: its boxes, a full-width navigator, and
// its grid filling the rest of the page.
#include "registers/cadastro.h"
#include "data/dms.h"
#include "desk/gridwidths.h"
#include "registers/cadastro_layout.h"
#include "registers/passwordbox.h"

using namespace cadastro_layout;

namespace {

// Every navigator and grid on these pages starts at x 6 and is this wide.
constexpr int kPageWidth = 1012;
// A grid ends here: its height is this value less its top, which is 29 below the navigator's y.
constexpr int kPageBottom = 684;

// The navigator under the boxes at y, the grid below it down to the page's end,
// its columns as wide as their titles and the widest texts they hold.
void navigatorAndGrid(TFrmCadastro *w, QWidget *pg, int y, zdb::DataSource *src, const char *navName,
                      zui::DBNavigator **nav, const char *gridName, zui::DBGrid **grid,
                      const std::vector<zui::GridColumn> &columns, const QHash<QString, QString> &widest)
{
    *nav = navigator(navName, pg, {6, y, kPageWidth, 25}, src);
    *grid = zui::makeGrid(gridName, pg, {6, y + 29, kPageWidth, kPageBottom - y - 29}, src, columns);
    (*grid)->fitColumns(widest);
    (*grid)->setDrawColumnCell([w](const zui::GridCell &cell) { w->DBGrid4DrawColumnCell(cell); });
}

// A one-field width sample: the key column sized to hold desk::widestKey.
QHash<QString, QString> smallKey(const char *field) { return {{QString::fromLatin1(field), desk::widestKey()}}; }

// The doormen's list: the key, an R.G. and the day of admission.
QHash<QString, QString> doormanWidest()
{
    // The admission column is sized to the first ten characters of desk::widestMoment, as it shows
    // the day only.
    return {{QStringLiteral("ID_ZODAZADE"), desk::widestKey()},
            {QStringLiteral("RG"), desk::visitorWidest().value(QStringLiteral("RG"))},
            {QString::fromUtf8("ADMISSÃO"), desk::widestMoment().left(10)}};
}

zui::GridColumn col(const char *title, const char *field, int width)
{
    // The text is read as UTF-8, so accented titles such as "Descrição" and fields such as
    // "ADMISSÃO" keep their letters.
    return {QString::fromUtf8(title), QString::fromUtf8(field), width};
}

PasswordBox *passwordBox(const char *name, QWidget *pg, int x, int y, int width, zdb::DataSource *src)
{
    // The caption is made here but, unlike dbEdit's, is not the box's buddy, so fitIdBox would not
    // move it.
    caption(QStringLiteral("Senha"), pg, x, y);
    auto *box = new PasswordBox(pg);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y + kCaptionHeight, width, kEditHeight);
    // The box is bound to the SENHA field through its own bind, not through a data link as the
    // other controls are.
    box->bind(src, QStringLiteral("SENHA"));
    return box;
}

} // namespace

void TFrmCadastro::buildAgendaPage()
{
    QWidget *pg = TabSheet2;
    zdb::DataSource *src = DM->dsAGENDA;
    // Rows of boxes are kRow apart: y 4, 44 and 84 on this page.
    DBEdit1 = dbEdit("DBEdit1", QStringLiteral("ID"), pg, 6, 4, 60, src, "ID_AGENDA");
    DBEdit2 = dbEdit("DBEdit2", QStringLiteral("Descrição"), pg, 72, 4, 400, src, "DESCRICAO");
    // fitIdBox runs once both boxes exist, since it widens DBEdit1 and moves and narrows DBEdit2
    // and its caption.
    fitIdBox(DBEdit1, DBEdit2);
    DBEdit3 = dbEdit("DBEdit3", QStringLiteral("Fone 1"), pg, 6, 44, 150, src, "FONE1");
    DBEdit4 = dbEdit("DBEdit4", QStringLiteral("Fone 2"), pg, 162, 44, 150, src, "FONE2");
    DBRadioGroup1 = new zui::DBRadioGroup(QString(), pg);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->setGeometry(480, 4, 140, 160);
    // Labels and values are paired by position, so "Funcionário" is stored in TIPO as "1" and
    // "Outros" as "6".
    DBRadioGroup1->setItems({QStringLiteral("Funcionário"), QStringLiteral("Fornecedor"), QStringLiteral("Visitante"),
                             QStringLiteral("Morador"), QStringLiteral("Corretor"), QStringLiteral("Outros")},
                            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5"), QStringLiteral("6")});
    DBRadioGroup1->link()->setDataSource(src);
    DBRadioGroup1->link()->setDataField(QStringLiteral("TIPO"));
    caption(QStringLiteral("Observações"), pg, 6, 84);
    DBMemo1 = new zui::DBMemo(pg);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // The memo runs from x 6 to 472, under the Descrição box as placed before fitIdBox.
    DBMemo1->setGeometry(6, 84 + kCaptionHeight, 466, 65);
    DBMemo1->link()->setDataSource(src);
    DBMemo1->link()->setDataField(QStringLiteral("OBS"));
    // The navigator at y 172 sits below the radio group, which ends at 164; the grid starts at 201
    // and is 483 high.
    navigatorAndGrid(this, pg, 172, src, "DBNavigator5", &DBNavigator5, "DBGrid4", &DBGrid4,
                     {col("ID", "ID_AGENDA", 50), col("Descrição", "DESCRICAO", 400), col("Tipo", "TIPO", 50),
                      col("Fone 1", "FONE1", 120), col("Fone 2", "FONE2", 120)},
                     desk::phoneListWidest(QStringLiteral("ID_AGENDA")));
}

void TFrmCadastro::buildLocalPage()
{
    QWidget *pg = TabSheet3;
    zdb::DataSource *src = DM->dsLOCAL;
    DBEdit5 = dbEdit("DBEdit5", QStringLiteral("ID"), pg, 6, 4, 60, src, "ID_LOCAL");
    DBEdit6 = dbEdit("DBEdit6", QStringLiteral("Descrição"), pg, 72, 4, 400, src, "DESCRICAO");
    fitIdBox(DBEdit5, DBEdit6);
    // A navigator at y 50 puts the grid at 79, 605 high, below the single row of boxes.
    navigatorAndGrid(this, pg, 50, src, "DBNavigator3", &DBNavigator3, "DBGrid3", &DBGrid3,
                     {col("ID", "ID_LOCAL", 50), col("Descrição", "DESCRICAO", 400)}, smallKey("ID_LOCAL"));
}

void TFrmCadastro::buildDestinoPage()
{
    QWidget *pg = TabSheet4;
    zdb::DataSource *src = DM->dsDESTINO;
    DBEdit49 = dbEdit("DBEdit49", QStringLiteral("ID"), pg, 6, 4, 60, src, "ID_DESTINO");
    DBEdit50 = dbEdit("DBEdit50", QStringLiteral("Descrição"), pg, 72, 4, 400, src, "DESCRICAO");
    fitIdBox(DBEdit49, DBEdit50);
    DBEdit51 = dbEdit("DBEdit51", QStringLiteral("Fone 1"), pg, 6, 44, 150, src, "FONE1");
    DBEdit52 = dbEdit("DBEdit52", QStringLiteral("Fone 2"), pg, 162, 44, 150, src, "FONE2");
    // The third box of the row ends at x 618, keeping the 6-pixel gap after the second phone box.
    DBEdit53 = dbEdit("DBEdit53", QStringLiteral("Responsável"), pg, 318, 44, 300, src, "RESPONSAVEL");
    // The navigator at y 90 sits just under the second row, whose boxes end at y 80.
    navigatorAndGrid(this, pg, 90, src, "DBNavigator8", &DBNavigator8, "DBGrid11", &DBGrid11,
                     {col("ID", "ID_DESTINO", 50), col("Descrição", "DESCRICAO", 300),
                      col("Tipo", "RESPONSAVEL", 250), col("Fone 1", "FONE1", 120), col("Fone 2", "FONE2", 120)},
                     desk::phoneListWidest(QStringLiteral("ID_DESTINO")));
}

void TFrmCadastro::buildStatusPage()
{
    QWidget *pg = TabSheet5;
    zdb::DataSource *src = DM->dsSTATUS;
    DBEdit40 = dbEdit("DBEdit40", QStringLiteral("ID"), pg, 6, 4, 60, src, "ID_STATUS");
    DBEdit41 = dbEdit("DBEdit41", QStringLiteral("Status"), pg, 72, 4, 300, src, "STATUS");
    fitIdBox(DBEdit40, DBEdit41);
    DBCheckBox2 = new zui::DBCheckBox(QStringLiteral("Permitido Entrada"), pg);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    // The check box has no caption, so it is lowered by kCaptionHeight to line up with the boxes
    // of its row.
    DBCheckBox2->setGeometry(380, 4 + kCaptionHeight, 160, kEditHeight);
    DBCheckBox2->link()->setDataSource(src);
    DBCheckBox2->link()->setDataField(QStringLiteral("PERMITIDO"));
    navigatorAndGrid(this, pg, 50, src, "DBNavigator6", &DBNavigator6, "DBGrid6", &DBGrid6,
                     {col("ID", "ID_STATUS", 50), col("Status", "STATUS", 300), col("Permitido", "PERMITIDO", 70)},
                     smallKey("ID_STATUS"));
}

void TFrmCadastro::buildZodazadePage()
{
    QWidget *pg = TabSheet6;
    zdb::DataSource *src = DM->dsZODAZADE;
    DBEdit10 = dbEdit("DBEdit10", QStringLiteral("ID"), pg, 6, 4, 60, src, "ID_ZODAZADE");
    DBEdit11 = dbEdit("DBEdit11", QStringLiteral("Nome do Zodazade"), pg, 72, 4, 340, src, "NOME");
    fitIdBox(DBEdit10, DBEdit11);
    DBEdit12 = dbEdit("DBEdit12", QStringLiteral("Login"), pg, 418, 4, 150, src, "LOGIN");
    // The password box follows the Login box at x 574, 6 pixels after its right end at 568.
    DBEdit13 = passwordBox("DBEdit13", pg, 574, 4, 150, src);
    DBEdit14 = dbEdit("DBEdit14", QStringLiteral("R.G."), pg, 6, 44, 150, src, "RG");
    DBEdit15 = dbEdit("DBEdit15", QStringLiteral("CNV"), pg, 162, 44, 150, src, "CNV");
    caption(QStringLiteral("Data de Admissão"), pg, 318, 44);
    DBDateEdit1 = new zui::DBDateEdit(pg);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setGeometry(318, 44 + kCaptionHeight, 120, kEditHeight);
    DBDateEdit1->link()->setDataSource(src);
    // The date edit writes the ADMISSÃO field, the same name the grid's column and width sample
    // use.
    DBDateEdit1->link()->setDataField(QStringLiteral("ADMISSÃO"));
    DBRadioGroup4 = new zui::DBRadioGroup(QString(), pg);
    DBRadioGroup4->setObjectName(QStringLiteral("DBRadioGroup4"));
    DBRadioGroup4->setGeometry(444, 44, 200, 40);
    // Two columns lay "Diurno" and "Noturno" side by side in the 40-high group.
    DBRadioGroup4->setColumns(2);
    DBRadioGroup4->setItems({QStringLiteral("Diurno"), QStringLiteral("Noturno")},
                            {QStringLiteral("1"), QStringLiteral("2")});
    DBRadioGroup4->link()->setDataSource(src);
    DBRadioGroup4->link()->setDataField(QStringLiteral("PERIODO"));
    DBEdit35 = dbEdit("DBEdit35", QStringLiteral("Endereço"), pg, 6, 88, 406, src, "ENDERECO");
    DBEdit33 = dbEdit("DBEdit33", QStringLiteral("Fone 1"), pg, 418, 88, 150, src, "FONE1");
    DBEdit34 = dbEdit("DBEdit34", QStringLiteral("Fone 2"), pg, 574, 88, 150, src, "FONE2");
    DBCheckBox1 = new zui::DBCheckBox(QStringLiteral("Ativo"), pg);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->setGeometry(730, 88 + kCaptionHeight, 80, kEditHeight);
    DBCheckBox1->link()->setDataSource(src);
    DBCheckBox1->link()->setDataField(QStringLiteral("ATIVO"));
    // The third row's boxes end at y 124, so the navigator goes at 134 and the grid fills from 163
    // down.
    navigatorAndGrid(this, pg, 134, src, "DBNavigator2", &DBNavigator2, "DBGrid5", &DBGrid5,
                     {col("ID", "ID_ZODAZADE", 50), col("Login", "LOGIN", 120), col("Nome do Zodazade", "NOME", 300),
                      col("RG", "RG", 120), col("CNV", "CNV", 120), col("Admissão", "ADMISSÃO", 90),
                      col("Ativo", "ATIVO", 50)},
                     doormanWidest());
}

void TFrmCadastro::buildSenhaPage()
{
    QWidget *pg = TabSheet8;
    zdb::DataSource *src = DM->dsSENHA;
    DBEdit7 = dbEdit("DBEdit7", QStringLiteral("ID"), pg, 6, 4, 60, src, "ID_SENHA");
    DBEdit8 = dbEdit("DBEdit8", QStringLiteral("Login"), pg, 72, 4, 200, src, "LOGIN");
    fitIdBox(DBEdit7, DBEdit8);
    // The password box starts at x 278, 6 pixels after the Login box, which ends at 272 before
    // fitIdBox moves it.
    DBEdit9 = passwordBox("DBEdit9", pg, 278, 4, 200, src);
    // Only the key and login are listed; the password column is left out of this grid.
    navigatorAndGrid(this, pg, 50, src, "DBNavigator4", &DBNavigator4, "DBGrid2", &DBGrid2,
                     {col("ID", "ID_SENHA", 50), col("Login", "LOGIN", 200)}, smallKey("ID_SENHA"));
}
