// The register window as a doorman sees it on an X display: the lock panel
// over a locked page, the visitor page with a portrait just taken by the
// webcam of camera 1, then the destinations picker with two destinations
// chosen, the save-error panel of a keyword in use and of a time that cannot
// be, and the doormen page once an administrator logged in.
// scripts/register-screenshots.sh runs the scene under Xvfb and takes each
// picture of the whole screen when the scene says it is ready.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro.h"

#include <QTemporaryDir>
#include <QTest>

int registerScene(const QString &out)
{
    QTemporaryDir photos;
    const int webcam = int(zvideo::VideoDeviceList().indexOf(QStringLiteral("Synthetic Webcam 1")));
    ConsoleSite site(QStringLiteral("sqlite"),
                     sampleVisitors() +
                         QStringLiteral("INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL, FONE1) VALUES"
                                        " ('APTO 202', 'SRA. LIMA', '(11)5555-0202'),"
                                        " ('APTO 303', 'SR. COSTA', '(11)5555-0303'),"
                                        " ('ADMINISTRAÇÃO', 'SÍNDICO', '(11)5555-0000');"),
                     true,
                     QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1', CAMERAS = 1, CAM1_ATIVO = 1,"
                                    " CAM1_DISPOSITIVO = %2, CAM1_TAMANHO = 1 WHERE ID_CFG = 1;")
                         .arg(photos.path())
                         .arg(webcam));
    if (!ConsoleSite::showMain())
        return 2;
    site.login();
    TFrmPrincipal *w = FrmPrincipal;
    TFrmCadastro *c = FrmCadastro;
    if (!QTest::qWaitFor([w] { return !w->Camera1->currentFrame().isNull(); }, 5000))
        return 3;

    w->CadastrarLocal1->trigger();
    if (!QTest::qWaitForWindowExposed(c))
        return 2;
    if (!pictureTaken(out, QStringLiteral("register-lock-panel")))
        return 4;

    w->Visitante1->trigger();
    QTest::qWait(600); // the list-switch timer brings the selected visitor to the boxes
    QTest::mouseClick(c->Button1, Qt::LeftButton);
    if (!QTest::qWaitFor([c] { return !c->CameraCad->currentFrame().isNull(); }, 5000))
        return 3;
    QTest::qWait(500);
    QTest::mouseClick(c->Button5, Qt::LeftButton);
    if (!pictureTaken(out, QStringLiteral("register-visitor-portrait")))
        return 4;

    QTest::mouseClick(c->Button2, Qt::LeftButton);
    const auto rowCentre = [c](int row) { return c->DBGrid12->cellRect(row, 1).center(); };
    QTest::mouseClick(c->DBGrid12->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QTest::mouseClick(c->DBGrid12->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
    if (!pictureTaken(out, QStringLiteral("register-picker")))
        return 4;

    QTest::mouseClick(c->Button13, Qt::LeftButton);
    c->DBNavigator1->click(zui::NavButton::Cancel);
    // A new visitor whose keyword another visitor has.
    c->DBNavigator1->click(zui::NavButton::Insert);
    c->DBEdit18->setFocus();
    QTest::keyClicks(c->DBEdit18, QStringLiteral("CARLOS PEREIRA"));
    c->DBEdit55->setFocus();
    QTest::keyClicks(c->DBEdit55, QStringLiteral("azul"));
    c->DBLookupComboBox1->setCurrentIndex(0);
    emit c->DBLookupComboBox1->activated(0);
    c->DBNavigator1->click(zui::NavButton::Post);
    if (!pictureTaken(out, QStringLiteral("register-save-error")))
        return 4;
    QTest::mouseClick(c->suiButton27, Qt::LeftButton);
    c->DBNavigator1->click(zui::NavButton::Cancel);
    // A visitor's entry time typed past the last hour of the day.
    c->DBEdit30->setFocus();
    c->DBEdit30->selectAll();
    QTest::keyClick(c->DBEdit30, Qt::Key_Delete);
    QTest::keyClick(c->DBEdit30, Qt::Key_Home);
    QTest::keyClicks(c->DBEdit30, QStringLiteral("25:99"));
    c->DBNavigator1->click(zui::NavButton::Post);
    if (!pictureTaken(out, QStringLiteral("register-typed-time")))
        return 4;
    QTest::mouseClick(c->suiButton27, Qt::LeftButton);
    c->DBNavigator1->click(zui::NavButton::Cancel);

    w->CadastrarZodazades1->trigger();
    c->Edit3->setText(QStringLiteral("ZUVEDEDU"));
    c->Edit4->setText(QStringLiteral("7095"));
    QTest::mouseClick(c->suiButton1, Qt::LeftButton);
    if (!pictureTaken(out, QStringLiteral("register-doormen")))
        return 4;
    return 0;
}
