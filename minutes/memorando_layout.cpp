// The minutes window's components and where they stand, in pixels of the
// window (1034 x 785): the grid on the left; on the right, top to bottom, the
// memorandum panel with the navigator at its foot, the contest button and
// panel, the confirm button and panel. The login boxes open over the grid.
#include "minutes/memorando.h"
#include "data/dms.h"
#include "desk/gridwidths.h"
#include "platform/ui/events.h"

#include <QLabel>
#include <algorithm>

namespace {

// This is the grey the constructor gives the window's background, so the grey panels match the
// window.
const QColor kPanelGrey(0xE7, 0xE7, 0xE7);
constexpr int kRight = 620;  // left edge of the right-hand column
// 620 + 406 = 1026, which leaves an 8 px margin to the window's 1034 width, the same margin the
// grid keeps on the left.
constexpr int kWidth = 406;  // its width

// The label is sized to its text, so callers give only its top-left corner.
QLabel *label(const QString &text, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Auto-fill is needed or the palette's Window colour is not painted behind the panel's children.
QFrame *panel(const char *name, QWidget *parent, const QRect &geometry, const QColor &colour)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
    p->setFrameShape(QFrame::Box);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, colour);
    p->setPalette(pal);
    p->setAutoFillBackground(true);
    return p;
}

// Every edit made here is bound to the memorandum data source DM->dsATA, showing the named field.
zui::DBEdit *dbEdit(const char *name, QWidget *parent, const QRect &geometry, const char *field)
{
    auto *e = new zui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(geometry);
    e->setDataSource(DM->dsATA);
    e->setDataField(QString::fromLatin1(field));
    return e;
}

// A doorman's number shown as his name, from the doormen list.
zui::DBLookupComboBox *doormanBox(const char *name, QWidget *parent, const QRect &geometry, const char *field)
{
    // The memorandum's field holds the doorman's ID_ZODAZADE, and the box shows his NOME from the
    // doormen list. It is disabled, so the doorman it names is never picked by hand.
    auto *c = new zui::DBLookupComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(geometry);
    c->setKeyField(QStringLiteral("ID_ZODAZADE"));
    c->setListField(QStringLiteral("NOME"));
    c->setListSource(DM->dsZODAZADES);
    c->setDataSource(DM->dsATA);
    c->setDataField(QString::fromLatin1(field));
    c->setEnabled(false);
    return c;
}

zui::DBMemo *dbMemo(const char *name, QWidget *parent, const QRect &geometry, const char *field)
{
    auto *m = new zui::DBMemo(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setGeometry(geometry);
    // The scroll bar stays shown even when the text fits, so the width left for text does not
    // change as the text grows.
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->link()->setDataSource(DM->dsATA);
    m->link()->setDataField(QString::fromLatin1(field));
    return m;
}

// Shows its field and takes no clicks or keys.
zui::DBCheckBox *readOnlyCheck(const char *name, const QString &caption, QWidget *parent, const QPoint &at,
                               const char *field)
{
    auto *c = new zui::DBCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->move(at);
    c->adjustSize();
    // Passing mouse events through and refusing focus means neither a click nor a key can toggle
    // the box; it only mirrors its field.
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    c->setFocusPolicy(Qt::NoFocus);
    c->link()->setDataSource(DM->dsATA);
    c->link()->setDataField(QString::fromLatin1(field));
    return c;
}

zui::SkinButton *skinButton(const char *name, const QString &caption, QWidget *parent, const QRect &geometry)
{
    auto *b = new zui::SkinButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

// A login box: title band, login, password ("*"), its "Login" and "X" buttons.
QFrame *loginBox(const char *name, const QString &title, QWidget *parent, const QPoint &at, QLineEdit **login,
                 const char *loginName, QLineEdit **password, const char *passwordName, zui::SkinButton **ok,
                 const char *okName, QPushButton **close, const char *closeName)
{
    // Each box is 280 x 122 and white, so it stands out over the grid it opens on.
    QFrame *box = panel(name, parent, QRect(at, QSize(280, 122)), Qt::white);
    auto *band = new QLabel(title, box);
    // The band is inset by 1 px on each side so the box's frame border stays visible around it.
    band->setGeometry(1, 1, 278, 22);
    band->setAutoFillBackground(true);
    band->setStyleSheet(QStringLiteral("background-color: #FFFF00; font-weight: bold;"));
    *close = new QPushButton(QStringLiteral("X"), box);
    (*close)->setObjectName(QString::fromLatin1(closeName));
    (*close)->setGeometry(256, 2, 21, 20);
    // The labels sit 14 px above the edit they name (28 above 42, 70 above 84).
    label(QStringLiteral("Login"), box, 10, 28);
    *login = new QLineEdit(box);
    (*login)->setObjectName(QString::fromLatin1(loginName));
    (*login)->setGeometry(10, 42, 170, 22);
    label(QStringLiteral("Senha"), box, 10, 70);
    *password = new QLineEdit(box);
    (*password)->setObjectName(QString::fromLatin1(passwordName));
    (*password)->setGeometry(10, 84, 170, 22);
    // The password is echoed as '*'.
    zui::setPasswordChar(*password, QLatin1Char('*'));
    *ok = skinButton(okName, QStringLiteral("Login"), box, {190, 42, 80, 64});
    // The box starts hidden; suiButton1Click or suiButton3Click shows and raises it.
    box->hide();
    return box;
}

} // namespace

void TFrmAta::buildMemorandumPanel()
{
    DBGrid1 = new zui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid has an 8 px margin on every side. Its width of 620 - 16 = 604 ends at 612, 8 px
    // before the right-hand column, and its height of 769 ends at 777, 8 px above the window's
    // 785.
    DBGrid1->setGeometry(8, 8, kRight - 16, 769);
    DBGrid1->setDataSource(DM->dsATA);
    // One sample of the widest key sizes every ID column, so all of them are wide enough for the
    // same numbers.
    const QString key = desk::widestKey();
    // Each column is given as its title, its field and a starting width in pixels.
    DBGrid1->setColumns({{QStringLiteral("ID"), QStringLiteral("ID_ATA"), 40},
                         {QStringLiteral("ID Port."), QStringLiteral("ID_ZODAZADE"), 40},
                         {QStringLiteral("Data Lançamento"), QStringLiteral("DATA"), 100},
                         {QStringLiteral("Contestado"), QStringLiteral("CONSTESTA"), 40},
                         {QStringLiteral("Zodazade Cont."), QStringLiteral("ID_ZODAZADE_C"), 40},
                         {QStringLiteral("Data Contestação"), QStringLiteral("DATA_C"), 100},
                         {QStringLiteral("Confirmado"), QStringLiteral("CONFIRMADO"), 40}});
    // Each column as wide as its title or its widest value, whichever is wider.
    DBGrid1->fitColumns({{QStringLiteral("ID_ATA"), key},
                         {QStringLiteral("ID_ZODAZADE"), key},
                         {QStringLiteral("DATA"), desk::widestMoment()},
                         {QStringLiteral("ID_ZODAZADE_C"), key},
                         {QStringLiteral("DATA_C"), desk::widestMoment()}});

    // The panel runs from 8 to 308, leaving 4 px above the navigator at 312.
    Panel3 = panel("Panel3", this, {kRight, 8, kWidth, 300}, kPanelGrey);
    label(QStringLiteral("ID"), Panel3, 8, 6);
    DBEdit1 = dbEdit("DBEdit1", Panel3, {8, 20, 60, 21}, "ID_ATA");
    // The ID is shown but never typed.
    DBEdit1->setEnabled(false);
    // The number shows whole, never cut to another; the moment beside it moves along.
    DBEdit1->setWholeTextSample(key);
    // The edit is at least 60 px wide and grows to what the key sample needs.
    DBEdit1->resize(std::max(60, DBEdit1->minimumSizeHint().width()), 21);
    // geometry().right() is x + width - 1. With a width of 74, the date starts at 8 + 74 - 1 + 9 =
    // 90.
    const int moment = DBEdit1->geometry().right() + 9;
    label(QStringLiteral("Data do Lançamento"), Panel3, moment, 6);
    DBEdit3 = dbEdit("DBEdit3", Panel3, {moment, 20, 140, 21}, "DATA");
    DBEdit3->setEnabled(false);
    label(QStringLiteral("Zodazade que Lançou o Histórico"), Panel3, 8, 48);
    DBLookupComboBox1 = doormanBox("DBLookupComboBox1", Panel3, {8, 62, 220, 21}, "ID_ZODAZADE");
    DBCheckBox1 = readOnlyCheck("DBCheckBox1", QStringLiteral("Contestado?"), Panel3, {240, 64}, "CONSTESTA");
    label(QStringLiteral("Memorando"), Panel3, 8, 90);
    DBMemo1 = dbMemo("DBMemo1", Panel3, {8, 104, kWidth - 16, 188}, "ATA");
    // The panel stays disabled until the navigator's Insert enables it.
    Panel3->setEnabled(false);

    // The navigator is a child of the window, not of Panel3, so it is not disabled along with the
    // panel.
    DBNavigator1 = new zui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setGeometry(kRight, 312, kWidth, 25);
    // Only these eight buttons are shown; Delete and Edit are not among them.
    DBNavigator1->setVisibleButtons({zui::NavButton::First, zui::NavButton::Prior, zui::NavButton::Next,
                                     zui::NavButton::Last, zui::NavButton::Insert, zui::NavButton::Post,
                                     zui::NavButton::Cancel, zui::NavButton::Refresh});
    DBNavigator1->setDataSource(DM->dsATA);
}

void TFrmAta::buildContestArea()
{
    suiButton1 = skinButton("suiButton1", QStringLiteral("Desejo contestar o memorando acima!"), this,
                            {kRight, 344, kWidth, 28});
    // The button is hidden until DBEdit1Change shows it, for a memorandum that buttonsFor says may
    // be contested.
    suiButton1->hide();

    // The panel runs from 378 to 558, and the confirm button follows at 564.
    Panel1 = panel("Panel1", this, {kRight, 378, kWidth, 180}, kPanelGrey);
    label(QStringLiteral("Zodazade que Contestou"), Panel1, 8, 6);
    // This box names the contesting doorman, whose ID sign writes into ID_ZODAZADE_C.
    DBLookupComboBox2 = doormanBox("DBLookupComboBox2", Panel1, {8, 20, 228, 21}, "ID_ZODAZADE_C");
    label(QStringLiteral("Data da Contestação"), Panel1, 244, 6);
    DBEdit6 = dbEdit("DBEdit6", Panel1, {244, 20, 140, 21}, "DATA_C");
    DBEdit6->setEnabled(false);
    label(QStringLiteral("Contestação"), Panel1, 8, 48);
    DBMemo2 = dbMemo("DBMemo2", Panel1, {8, 62, kWidth - 16, 110}, "CONSTESTACAO");
    // The panel is enabled only once sign accepts a contest, so its memo can then take the
    // contest's text.
    Panel1->setEnabled(false);
}

void TFrmAta::buildConfirmArea()
{
    suiButton3 = skinButton("suiButton3", QStringLiteral("Desejo confirmar a contestação acima!"), this,
                            {kRight, 564, kWidth, 28});
    suiButton3->hide();

    // 598 + 179 = 777, which ends level with the grid's foot.
    Panel5 = panel("Panel5", this, {kRight, 598, kWidth, 179}, kPanelGrey);
    label(QStringLiteral("Data da Contestação"), Panel5, 8, 6);
    // The date is read-only rather than disabled, so it can still be selected while the panel is
    // enabled.
    DBEdit2 = dbEdit("DBEdit2", Panel5, {8, 20, 140, 21}, "DATA_CONF");
    DBEdit2->setReadOnly(true);
    DBCheckBox2 = readOnlyCheck("DBCheckBox2", QStringLiteral("Confirmado"), Panel5, {156, 22}, "CONFIRMADO");
    label(QStringLiteral("Contestação"), Panel5, 8, 48);
    DBMemo3 = dbMemo("DBMemo3", Panel5, {8, 62, kWidth - 16, 109}, "CONFIRMACAO");
    Panel5->setEnabled(false);
}

void TFrmAta::buildLoginBoxes()
{
    // The boxes open over the grid, at 250 to 372 and 400 to 522, so the contest and confirm boxes
    // never overlap.
    Panel2 = loginBox("Panel2", QStringLiteral(" Digite a senha para Contestar!"), this, {140, 250}, &Edit1, "Edit1",
                      &Edit2, "Edit2", &suiButton2, "suiButton2", &Button1, "Button1");
    Panel4 = loginBox("Panel4", QStringLiteral(" Digite a senha para Confirmar!"), this, {140, 400}, &Edit3, "Edit3",
                      &Edit4, "Edit4", &suiButton4, "suiButton4", &Button2, "Button2");
}
