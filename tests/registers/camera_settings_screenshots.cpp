// The register window's Configuração page over the console's synthetic
// cameras, as an administrator sees it on an X display: first in the webcam
// mode (camera page 1, webcam 1 running), then after choosing "Placa de
// Captura" (the capture-card page) with the card chosen and tried.
// scripts/camera-settings-screenshots.sh runs the scene under Xvfb and takes
// each picture when the scene says it is ready.
#include "consolesite.h"

#include "console/principal.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

int cameraSettingsScene(const QString &out)
{
    QTemporaryDir photos;
    const QStringList devices = zvideo::VideoDeviceList();
    const QString settings =
        QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1', CAMERAS = 2, CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %2,"
                       " CAM1_TAMANHO = 1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %3, CAM3_DISPOSITIVO = %4 WHERE ID_CFG = 1;")
            .arg(photos.path())
            .arg(devices.indexOf(QStringLiteral("Synthetic Webcam 1")))
            .arg(devices.indexOf(QStringLiteral("Synthetic Webcam 2")))
            .arg(devices.indexOf(QStringLiteral("Synthetic Capture Card")));
    ConsoleSite site(QStringLiteral("sqlite"), sampleVisitors(), true, settings);
    if (!ConsoleSite::showMain())
        return 2;
    site.login();
    if (!QTest::qWaitFor([] { return !FrmPrincipal->Camera1->currentFrame().isNull(); }, 5000))
        return 3;
    FrmPrincipal->Configurao1Click();
    if (!QTest::qWaitForWindowExposed(FrmCadastro))
        return 3;
    // The page stays behind the lock panel until an administrator logs in.
    FrmCadastro->Edit3->setText(QStringLiteral("ZUVEDEDU"));
    FrmCadastro->Edit4->setText(QStringLiteral("7095"));
    QTest::mouseClick(FrmCadastro->suiButton1, Qt::LeftButton);
    if (!pictureTaken(out, QStringLiteral("config-webcam")))
        return 4;
    QRadioButton *card = FrmCadastro->btDispositivoPlaca;
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(8, card->height() / 2));
    // The card chosen and tried: the console's four cells show its four inputs.
    QComboBox *cards = FrmCadastro->cboVideoDevices;
    const int cardAt = cards->findText(QStringLiteral("Synthetic Capture Card"));
    while (cards->currentIndex() < cardAt)
        QTest::keyClick(cards, Qt::Key_Down);
    FrmCadastro->btCam_Ativo->setChecked(true);
    FrmCadastro->btCam_Ativo12->setChecked(true);
    QTest::mouseClick(FrmCadastro->btTeste, Qt::LeftButton);
    if (!camerasShowing())
        return 3;
    if (!pictureTaken(out, QStringLiteral("config-capture-card")))
        return 4;
    return 0;
}
