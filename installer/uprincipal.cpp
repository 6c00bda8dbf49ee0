/*
 * Builds and drives the four-page wizard that installs the database. The constructor lays out
 * every page in code, with numbered step buttons; the ones after the first step of a page start
 * disabled. FormCreate then reads the installer settings, fills the login and the database folder,
 * and runs Label6Click, reporting each stage on the splash. The server box and the radio group
 * both lead to RadioGroup1Click, which picks the DATA folder, and the Voltar and Avançar buttons
 * only switch tabs. Each memo hides itself while it is empty.
 */
#include "installer/uprincipal.h"
#include "installer/settings.h"
#include "data/splash.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenplace.h"


using namespace morvante;

namespace {
// The information box text that FormCreate shows on request at start.
const QString kExplanation = QStringLiteral(
    "Este processo instalará o Banco de Dados do ZELMORA Zodazade neste computador.\n"
    "Sem este recurso o programa não irá funcionar corretamente!\n\n"
    "Escolha umas das opções de local para a criação do banco de dados ou selecione um local personalizado\n\n"
    "Lembre-se a pasta que será instalado o Database dever ter permissões de controle total ao usuário logado nesta\n"
    " maquina sem isto não será instalado e o restante do processo de instalação falhará, por Default a pasta do "
    "PostgreSQL foi escolhida por ja estar configurada corretamente em caso de dúvida mantenha esta pasta "
    "selecionada!");

QPushButton *makeButton(QWidget *page, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, page);
    b->setObjectName(QLatin1String(name));
    // Widgets take fixed pixel geometries; the pages use no layouts.
    b->setGeometry(geometry);
    return b;
}

QLabel *makeLabel(QWidget *page, const char *name, const QString &caption, const QPoint &at)
{
    auto *l = new QLabel(caption, page);
    l->setObjectName(QLatin1String(name));
    l->move(at);
    // Only a position is given, so the label is sized to its caption.
    l->adjustSize();
    return l;
}

QPlainTextEdit *makeMemo(QWidget *page, const char *name, const QRect &geometry, bool readOnly)
{
    auto *m = new QPlainTextEdit(page);
    m->setObjectName(QLatin1String(name));
    m->setGeometry(geometry);
    m->setReadOnly(readOnly);
    // Vertical scroll bar only: long lines (paths, the tool's command) wrap.
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Memos start hidden; memoChange shows one once it has text.
    m->hide();
    return m;
}

// Places of the page buttons at the foot of every page.
const QRect kBackButton(340, 318, 88, 27);
const QRect kNextButton(436, 318, 88, 27);
} // namespace

// The window is kept above other windows; ADOTable1 keeps a reference to ADOConnection1 and reads
// dbZODAZADE over it.
TFrmCriaBanco::TFrmCriaBanco(const QStringList &arguments, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      ADOConnection1(QStringLiteral("MORVANTE_ADOConnection1")),
      ADOTable1(ADOConnection1, QStringLiteral("dbZODAZADE")),
      m_arguments(arguments)
{
    setObjectName(QStringLiteral("FrmCriaBanco"));
    setWindowTitle(QStringLiteral("Assistente de Criação do Banco de Dados"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    setFont(f);
    // The fixed size fits the absolute geometries used on the pages.
    setFixedSize(548, 399);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 4, 540, 391);
    // The pages are created without a parent; addTab makes the tab widget their parent.
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    TabSheet4 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Passo 1"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Passo 2"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Passo 3"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Finalizar"));

    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();

    // The window is placed on the screen only once it is fully built.
    zui::placeOnScreen(this);

    // Runs last because it fills widgets that every build step created, and it may show a message
    // box.
    FormCreate();
}

TFrmCriaBanco::~TFrmCriaBanco() = default;

void TFrmCriaBanco::buildPage1()
{
    QWidget *p = TabSheet1;
    Label1 = makeLabel(p, "Label1", QStringLiteral("Servidor do PostgreSQL (computador:porta)"), {16, 14});
    ComboBox1 = new QComboBox(p);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The user picks among the box's entries and cannot type a server.
    ComboBox1->setEditable(false);
    ComboBox1->setGeometry(16, 30, 280, 22);
    // A label drawn red and underlined serves as a link; its click runs Label6Click, which
    // FormCreate also calls at start.
    Button3 = new TLinkLabel(QStringLiteral("Atualizar Servidores"), p);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setStyleSheet(QStringLiteral("color: red;"));
    QFont link = Button3->font();
    link.setUnderline(true);
    Button3->setFont(link);
    Button3->setToolTip(QStringLiteral("Click aqui para atualizar os servidores SQL"));
    Button3->move(306, 34);
    Button3->adjustSize();
    connect(Button3, &TLinkLabel::clicked, this, &TFrmCriaBanco::Label6Click);
    // Another engine means another folder for its database.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { RadioGroup1Click(); });

    Label2 = makeLabel(p, "Label2", QStringLiteral("Login"), {16, 62});
    Edit1 = new QLineEdit(p);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 78, 136, 22);
    Label3 = makeLabel(p, "Label3", QStringLiteral("Senha"), {160, 62});
    Edit2 = new QLineEdit(p);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(160, 78, 136, 22);

    Button9 = makeButton(p, "Button9", QStringLiteral("1) Testar Conexão."), {16, 112, 160, 27});
    Button10 = makeButton(p, "Button10", QStringLiteral("2) Salvar Configuração!"), {184, 112, 160, 27});
    // Saving and moving on start disabled, so only the test is live on a fresh page.
    Button10->setEnabled(false);
    // Unlike the other pages' memos, Memo1 can be edited.
    Memo1 = makeMemo(p, "Memo1", {16, 148, 508, 160}, false);
    Button4 = makeButton(p, "Button4", QStringLiteral("Avançar"), kNextButton);
    Button4->setEnabled(false);

    connect(Button9, &QPushButton::clicked, this, &TFrmCriaBanco::Button9Click);
    connect(Button10, &QPushButton::clicked, this, &TFrmCriaBanco::Button10Click);
    connect(Button4, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(1); });
    // Each memo hides or shows itself as its text empties or fills.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { memoChange(Memo1); });
}

void TFrmCriaBanco::buildPage2()
{
    QWidget *p = TabSheet2;
    RadioGroup1 = new QGroupBox(p);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 8, 524, 62);
    RadioGroup1Item0 = new QRadioButton(QStringLiteral("Instalar na pasta do PostgreSQL"), RadioGroup1);
    RadioGroup1Item1 = new QRadioButton(
        QStringLiteral("Instalar na pasta do Programa ZELMORA (Necessário permissão de Controle Total para o usuário))"),
        RadioGroup1);
    RadioGroup1Item0->setGeometry(8, 10, 512, 20);
    RadioGroup1Item1->setGeometry(8, 34, 512, 20);
    // The group gives the two radio buttons the ids 0 and 1, which RadioGroup1ItemIndex reads back
    // from the buttons themselves.
    auto *group = new QButtonGroup(RadioGroup1);
    group->addButton(RadioGroup1Item0, 0);
    group->addButton(RadioGroup1Item1, 1);
    // setChecked emits no idClicked, so this default does not pick a folder; FormCreate calls
    // RadioGroup1Click itself.
    RadioGroup1Item0->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });

    Label5 = makeLabel(p, "Label5", QStringLiteral("Personalisar local do Database (Somente usuários avançados)."), {16, 80});
    DirectoryEdit1 = new TDirectoryEdit(p);
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    DirectoryEdit1->setGeometry(16, 96, 508, 22);

    Button1 = makeButton(p, "Button1", QStringLiteral("3) Criar Database ZUVEDEDU!"), {16, 128, 200, 27});
    Button13 = makeButton(p, "Button13", QStringLiteral("4) Testar criação do Database ZUVEDEDU!"), {224, 128, 250, 27});
    // Creating and testing the database follow the page 1 pattern: the test and Avançar stay
    // disabled at first.
    Button13->setEnabled(false);
    Memo2 = makeMemo(p, "Memo2", {16, 164, 508, 144}, true);
    Button12 = makeButton(p, "Button12", QStringLiteral("Voltar"), kBackButton);
    Button11 = makeButton(p, "Button11", QStringLiteral("Avançar"), kNextButton);
    Button11->setEnabled(false);

    connect(Button1, &QPushButton::clicked, this, &TFrmCriaBanco::Button1Click);
    connect(Button13, &QPushButton::clicked, this, &TFrmCriaBanco::Button13Click);
    connect(Button12, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(0); });
    connect(Button11, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(2); });
    connect(Memo2, &QPlainTextEdit::textChanged, this, [this] { memoChange(Memo2); });
}

void TFrmCriaBanco::buildPage3()
{
    QWidget *p = TabSheet3;
    Button2 = makeButton(p, "Button2", QStringLiteral("5) Criar Tabelas!"), {16, 16, 160, 27});
    Button14 = makeButton(p, "Button14", QStringLiteral("6) Testar Tabelas!"), {184, 16, 160, 27});
    // The table test and Avançar start disabled in the same way.
    Button14->setEnabled(false);
    Memo3 = makeMemo(p, "Memo3", {16, 52, 508, 256}, true);
    Button8 = makeButton(p, "Button8", QStringLiteral("Voltar"), kBackButton);
    Button5 = makeButton(p, "Button5", QStringLiteral("Avançar"), kNextButton);
    Button5->setEnabled(false);

    connect(Button2, &QPushButton::clicked, this, &TFrmCriaBanco::Button2Click);
    connect(Button14, &QPushButton::clicked, this, &TFrmCriaBanco::Button14Click);
    connect(Button8, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(1); });
    connect(Button5, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(3); });
    connect(Memo3, &QPlainTextEdit::textChanged, this, [this] { memoChange(Memo3); });
}

void TFrmCriaBanco::buildPage4()
{
    QWidget *p = TabSheet4;
    Label4 = makeLabel(p, "Label4",
                       QStringLiteral("A instalação do Banco de Dados foi finalizado, click em Finalizar \n"
                                      "para continuar o processo de instalação do sistema!"),
                       {24, 60});
    Button7 = makeButton(p, "Button7", QStringLiteral("Voltar"), kBackButton);
    Button6 = makeButton(p, "Button6", QStringLiteral("Finalizar!"), kNextButton);
    QFont bold = Button6->font();
    bold.setBold(true);
    Button6->setFont(bold);

    connect(Button7, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(2); });
    // Finalizar closes the wizard; being main's only window, its close ends app.exec.
    connect(Button6, &QPushButton::clicked, this, &QWidget::close);
}

void TFrmCriaBanco::memoChange(QPlainTextEdit *memo)
{
    // Clearing Memo2 hides it, and the first line written to it shows it again.
    memo->setVisible(!memo->toPlainText().isEmpty());
}

void TFrmCriaBanco::enableStep(QPushButton *button)
{
    button->setEnabled(true);
    // Focus moves to the newly enabled button, so the next step sits where the user already is.
    button->setFocus();
}

int TFrmCriaBanco::RadioGroup1ItemIndex() const
{
    if (RadioGroup1Item0->isChecked())
        return 0;
    if (RadioGroup1Item1->isChecked())
        return 1;
    // -1 is returned only when neither button is checked, which the default set when the page is
    // built prevents.
    return -1;
}

void TFrmCriaBanco::setRadioGroup1ItemIndex(int index)
{
    (index == 1 ? RadioGroup1Item1 : RadioGroup1Item0)->setChecked(true);
    // Checking in code emits no click, so the folder is updated here.
    RadioGroup1Click();
}

void TFrmCriaBanco::RadioGroup1Click()
{
    // The embedded engine has no server folder of its own: its database
    // lives with the desk, in a folder that belongs to the desk's user.
    const bool serverFolder = RadioGroup1ItemIndex() != 1 && engineFor(ComboBox1->currentText()) != Engine::SQLite;
    // With SQLPath /opt/pg, item 0 and a PostgreSQL server, the folder is /opt/pg/DATA; picking
    // SQLite gives ZodazadePath/DATA whichever item is checked.
    DirectoryEdit1->setText((serverFolder ? SQLPath : ZodazadePath) + QStringLiteral("/DATA"));
}

void TFrmCriaBanco::FormCreate()
{
    splashStatus(QStringLiteral("Buscando valores no Registro"));
    // A missing setting reads as empty, which leaves a folder of just /DATA.
    SQLPath = readSetting(QLatin1String(kSqlPath));
    splashStatus(QStringLiteral("Registro de Instalação do SQL ") + SQLPath);
    ZodazadePath = readSetting(QLatin1String(kZodazadePath));
    splashStatus(QStringLiteral("Registro de Instalação do ZELMORA ") + ZodazadePath);
    SqlProgramDir = readSetting(QLatin1String(kSqlProgramDir));
    splashStatus(QStringLiteral("Registro do diretório de Instalação do SQL ") + SqlProgramDir);
    // The login offered at start is a setting of the site, not of the program.
    Edit1->setText(readSetting(QLatin1String(kDefaultLogin)));
    Edit2->setText(readSetting(QLatin1String(kDefaultPassword)));
    // Called after the paths are read, so the folder edit shows them.
    RadioGroup1Click();
    splashStatus(QStringLiteral("Encontrado Registros e Adicionado ao Sistema!"));
    splashStatus(QStringLiteral("Localizando Servidores do PostgreSQL!"));
    // The same handler as the link label's click, run here during start-up.
    Label6Click();
    // The wizard opens on its first page.
    PageControl1->setCurrentIndex(0);
    splashStatus(QStringLiteral("Localizado com sucesso os servidores do PostgreSQL!"));
    // The box shows only when the first argument after the program is exactly \S; value(1) is
    // empty when there is none.
    if (m_arguments.value(1) == QLatin1String("\\S"))
        zui::messageDlg(kExplanation, zui::MsgType::Information, zui::MbOk);
    splashStatus(QStringLiteral("Sistema iniciado com sucesso!"));
}

QString TFrmCriaBanco::sqliteDatabaseFile() const
{
    // The SQLite file lies in the folder shown in the edit: with /opt/app/DATA it is
    // /opt/app/DATA/ZUVEDEDU.db.
    return DirectoryEdit1->text() + QLatin1Char('/') + QLatin1String(kSqliteFileName);
}
