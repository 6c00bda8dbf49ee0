#include "registers/cadastro.h"
#include "platform/ui/guard.h"
#include "platform/video/cameraview.h"

#include <QVBoxLayout>

TFrmCadastro *FrmCadastro = nullptr;

TFrmCadastro::TFrmCadastro(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmCadastro"));
    setWindowTitle(QStringLiteral("Cadastros"));
    resize(800, 600);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 800, 600);
    for (const char *caption : {"Visitante", "Agenda", "Local", "Destino", "Status", "Zodazade", "Senha", "Relatório",
                                "Configuração"})
        PageControl1->addTab(new QWidget, QString::fromUtf8(caption));

    CameraCad = new zvideo::CameraView(PageControl1->widget(0));
    CameraCad->setObjectName(QStringLiteral("CameraCad"));
    CameraCad->setGeometry(8, 8, 548, 415);
    CameraCad->hide();

    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setGeometry(200, 200, 400, 140);
    Panel6->setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(Panel6);
    Label46 = new QLabel(Panel6);
    Label46->setObjectName(QStringLiteral("Label46"));
    Label46->setAlignment(Qt::AlignCenter);
    Label46->setWordWrap(true);
    QFont f = Label46->font();
    f.setBold(true);
    Label46->setFont(f);
    Label46->setStyleSheet(QStringLiteral("color: red;"));
    suiButton27 = new QPushButton(QStringLiteral("OK"), Panel6);
    suiButton27->setObjectName(QStringLiteral("suiButton27"));
    lay->addWidget(Label46);
    lay->addWidget(suiButton27, 0, Qt::AlignHCenter);
    Panel6->setVisible(false);
    connect(suiButton27, &QPushButton::clicked, this, [this] { zui::guard([this] { suiButton27Click(); }); });

    createRelatorioPage();
}

void TFrmCadastro::suiButton27Click() { Panel6->setVisible(false); }

void TFrmCadastro::PageControl1Change() {}
