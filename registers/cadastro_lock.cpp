// The administrator lock: the panel over every page but the visitor register
// and the agenda, the administrator login and logout.
#include "registers/cadastro.h"
#include "data/dms.h"
#include "data/passwords.h"
#include "data/sharedstate.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "registers/cadastro_layout.h"
#include "registers/cadastro_rules.h"

void TFrmCadastro::buildLockPanel()
{
    // Placed over the page area by placeLockPanel().
    Panel1 = cadastro_layout::raisedPanel("Panel1", this, {}, QColor(0xE7, 0xE7, 0xE7));

    // Sizes below are for the page area of the designed window (1027 x ~695).
    Label1 = new QLabel(QStringLiteral("Sistema Bloqueado digite a senha de Administrador!"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSize(16);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(0, 250, 1027, 36);

    auto *login = new QLabel(QStringLiteral("Login"), Panel1);
    login->setGeometry(393, 300, 60, 21);
    Edit3 = new QLineEdit(Panel1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setGeometry(453, 300, 180, 21);
    auto *senha = new QLabel(QStringLiteral("Senha"), Panel1);
    senha->setGeometry(393, 328, 60, 21);
    Edit4 = new QLineEdit(Panel1);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setGeometry(453, 328, 180, 21);
    zui::setPasswordChar(Edit4, QLatin1Char('*'));
    suiButton1 = new zui::SkinButton(QStringLiteral("Login"), Panel1);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton1->setGeometry(453, 358, 180, 26);

    placeLockPanel();
    Panel1->show();
    fitPagesToLock();
}

void TFrmCadastro::fitPagesToLock()
{
    // The panel only hides a locked page: Tab, a shortcut or a click that
    // gets past it would still edit and save there. A disabled page takes no
    // focus, key, click or shortcut, and enabling it again gives each control
    // the state it would have had (a navigator's buttons follow their dataset
    // meanwhile). Pages not on view are fitted too, so that a page chosen by
    // program is never open before the lock is evaluated for it.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->widget(i)->setEnabled(!cadastro::lockCovers(i, AdminLoggedFlag));
}

void TFrmCadastro::connectLock()
{
    connect(suiButton1, &QPushButton::clicked, this, [this] { zui::guard([this] { suiButton1Click(); }); });
    zui::onKeyPress(Edit4, [this](QChar c) { zui::guard([&] { Edit4KeyPress(c); }); });
    connect(suiButton3, &QPushButton::clicked, this, [this] { zui::guard([this] { suiButton3Click(); }); });
}

void TFrmCadastro::PageControl1Change()
{
    fitPagesToLock();
    if (!cadastro::lockCovers(PageControl1->currentIndex(), AdminLoggedFlag)) {
        Panel1->hide();
        return;
    }
    placeLockPanel();
    Panel1->show();
    Edit3->setFocus();
}

void TFrmCadastro::suiButton1Click()
{
    zdb::Query *q = DM->dbSENHAS;
    if (!passwords::matchLogin(*q, QStringLiteral("dbSENHA"), Edit3->text(), Edit4->text())) {
        zui::messageDlg(QStringLiteral("Digite um usuário ou senha válidos!"), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    Panel1->hide();
    Edit4->clear();
    AdminLoggedFlag = QStringLiteral("S");
    fitPagesToLock();
    // Centred, a text wider than the banner would lose both its ends: a
    // login too long for it keeps its beginning and the greeting stays whole.
    const QString greeting = QStringLiteral(" Você esta logado!");
    const QFontMetrics metrics = Panel20->fontMetrics();
    const int room = Panel20->contentsRect().width() - 2 * Panel20->margin() - metrics.horizontalAdvance(greeting) -
                     metrics.horizontalAdvance(QLatin1Char(' '));
    Panel20->setText(metrics.elidedText(q->fieldByName(QStringLiteral("LOGIN"))->asString(), Qt::ElideRight, room) +
                     greeting);
    suiButton3->show();
}

void TFrmCadastro::Edit4KeyPress(QChar key)
{
    if (key == QChar(13))
        suiButton1Click();
}

void TFrmCadastro::suiButton3Click()
{
    AdminLoggedFlag = QStringLiteral("N");
    Panel20->clear();
    PageControl1Change();
}
