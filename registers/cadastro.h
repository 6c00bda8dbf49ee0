#pragma once
// The register window. Its save-error panel (Panel6 with Label46) is where
// the data module reports refused visitor saves. Its nine pages are empty
// until the register window itself is built; the console already opens them.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;

namespace zui {
class DBEdit;
class DBNavigator;
} // namespace zui
namespace zvideo {
class CameraView;
}

class TFrmCadastro : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCadastro(QWidget *parent = nullptr);

    QFrame *Panel6;
    QLabel *Label46;
    QPushButton *suiButton27; // OK of the error panel
    // Pages 0 to 8: Visitante, Agenda, Local, Destino, Status, Zodazade,
    // Senha, Relatório, Configuração.
    QTabWidget *PageControl1;
    // The register camera of the portrait capture, hidden on the Visitante
    // page; it borrows a console camera's device (or a slot of its card).
    zvideo::CameraView *CameraCad;

    void suiButton27Click();
    // Fits the administrator lock to the page on view (the lock comes with
    // the register window; until then every page is open).
    void PageControl1Change();

    // ---- Configuração page (page 8): the configuration row's general fields
    // and the camera device settings; code in cadastro_configuracao.cpp. ----
public:
    void createConfiguracaoPage();

    QWidget *TabSheet7;
    zui::DBEdit *DBEdit43, *DBEdit44, *DBEdit48;
    zui::DBNavigator *DBNavigator7;
    QLabel *LabelReinicio; // the red note: changes count after a restart
    QGroupBox *btDispositivo;
    QRadioButton *btDispositivoWebCam, *btDispositivoPlaca;
    QSpinBox *RxSpinEdit1;
    QFrame *PnWebcam;
    QTabWidget *PageControl3;
    QWidget *pnCam1, *pnCam2, *pnCam3, *pnCam4;
    QCheckBox *btCam_Ativo1, *btCam_Ativo2, *btCam_Ativo3, *btCam_Ativo4;
    QGroupBox *grbVsVideoCaptureDevice, *GroupBox5, *GroupBox6, *GroupBox7;
    QComboBox *cboVideoDevices1, *cboVideoDevices2, *cboVideoDevices3, *cboVideoDevices4;
    QCheckBox *bt4Inputs1, *bt4Inputs2, *bt4Inputs3, *bt4Inputs4;
    QComboBox *cboVideoInputs1, *cboVideoInputs2, *cboVideoInputs3, *cboVideoInputs4;
    QComboBox *cboVideoSizes1, *cboVideoSizes2, *cboVideoSizes3, *cboVideoSizes4;
    QComboBox *cboVideoSubtypes1, *cboVideoSubtypes2, *cboVideoSubtypes3, *cboVideoSubtypes4;
    QComboBox *cboAnalogVideoStandard1, *cboAnalogVideoStandard2, *cboAnalogVideoStandard3,
        *cboAnalogVideoStandard4;
    QPushButton *btBuscar1, *btBuscar2, *btBuscar3, *btBuscar4;
    QPushButton *btTeste1, *btTeste2, *btTeste3, *btTeste4;
    QPushButton *btSalvar1, *btSalvar2, *btSalvar3, *btSalvar4;
    QPushButton *btnDeviceDialog1, *btnDeviceDialog2, *btnDeviceDialog3, *btnDeviceDialog4;
    // The capture-card page under PageControl3.
    QGroupBox *GroupBox8;
    QComboBox *cboVideoDevices, *cboVideoInputs, *cboVideoSizes, *cboVideoSubtypes, *cboAnalogVideoStandard;
    QPushButton *btBuscar, *btTeste, *btSalvar, *btnDeviceDialog;
    QCheckBox *btCam_Ativo, *btCam_Ativo12, *btCam_Ativo13, *btCam_Ativo14;

    void TabSheet7Show();
    void btDispositivoClick(int index);
    void pnCam1Show();
    void pnCam2Show();
    void pnCam3Show();
    void pnCam4Show();
    void btBuscar1Click();
    void btBuscar2Click();
    void btBuscar3Click();
    void btBuscar4Click();
    void cboVideoDevices1Change();
    void cboVideoDevices2Change();
    void cboVideoDevices3Change();
    void cboVideoDevices4Change();
    void btSalvar1Click();
    void btSalvar2Click();
    void btSalvar3Click();
    void btSalvar4Click();
    void btTeste1Click();
    void btTeste2Click();
    void btTeste3Click();
    void btTeste4Click();
    void btnDeviceDialog1Click();
    void btnDeviceDialog2Click();
    void btnDeviceDialog3Click();
    void btnDeviceDialog4Click();
    void btBuscarClick();
    void cboVideoDevicesChange();
    void btSalvarClick();
    void btTesteClick();
    void btnDeviceDialogClick();

private:
    struct CameraPage; // the controls of camera page n, for the family's shared code
    CameraPage cameraPage(int n) const;
    void buildCameraPage(int n);
    void buildCaptureCardPage();
    void loadCameraPage(int n);
    void fillCameraLists(int n);
    bool saveCameraPage(int n);
    void testCameraPage(int n);
    void fillCardLists();
    bool saveCardPage();
    // ---- end of the Configuração page ----
};

extern TFrmCadastro *FrmCadastro;
