#pragma once
// The register window: visitors with their portrait and destinations, the
// agenda, places, destinations, statuses, doormen and administrator logins,
// behind the administrator lock for all but visitors and the agenda. Its
// methods are spread by concern: cadastro.cpp (shell, creation, closing),
// cadastro_visitante.cpp (visitor page, picker, save-error panel),
// cadastro_paginas.cpp (pages 1 to 6), cadastro_senhas.cpp (password boxes),
// cadastro_lock.cpp (the lock) and cadastro_portrait.cpp (portrait capture).
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/screenplace.h"
#include "platform/ui/skin.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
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
namespace zdb {
class DataSet;
}

class PasswordBox;

// ---- Page 7 "Relatório" (cadastro_relatorio.cpp) ----
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTimeEdit;
class QToolButton;
namespace zui {
class DBGrid;
class DBLookupComboBox;
struct GridCell;
}
// ---- end of page 7 "Relatório" ----

class TFrmCadastro : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCadastro(QWidget *parent = nullptr);

    // Strip at the top right: banner, "Logout", "Fechar".
    QLabel *Panel20;
    zui::SkinButton *suiButton3;
    QPushButton *Button12;

    QTabWidget *PageControl1;
    // Pages 0 to 8: Visitante, Agenda, Local, Destino, Status, Zodazade,
    // Senha, Relatório, Configuração.
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6, *TabSheet8, *TabSheet9,
        *TabSheet7;

    // Page 0 "Visitante".
    zui::DBEdit *DBEdit17, *DBEdit18, *DBEdit39, *DBEdit19, *DBEdit20, *DBEdit22, *DBEdit23, *DBEdit24;
    zui::DBRadioGroup *DBRadioGroup3;
    QFrame *GroupBox1; // vehicle
    zui::DBEdit *DBEdit16, *DBEdit21, *DBEdit37, *DBEdit38;
    QFrame *GroupBox2; // company
    zui::DBEdit *DBEdit25, *DBEdit28, *DBEdit26, *DBEdit27, *DBEdit36;
    zui::DBEdit *DBEdit30, *DBEdit29, *DBEdit31, *DBEdit32, *DBEdit55, *DBEdit54;
    QPushButton *Button2; // "!" opens the destinations picker
    zui::DBMemo *DBMemo2;
    zui::DBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox11;
    QFrame *Label45; // "Alterado dia: ... pelo Zodazade"
    zui::DBNavigator *DBNavigator1;
    zui::DBGrid *DBGrid1;

    // Portrait area of page 0.
    zui::ImagePanel *suiImagePanel1;
    // The register camera: it borrows a console camera's device (or a slot
    // of its card) while a portrait is being taken.
    zvideo::CameraView *CameraCad;
    QPushButton *Button1, *Button5, *Button4, *Button3;
    QPushButton *BitBtn1;

    // Destinations picker.
    QFrame *Panel5;
    QLabel *Label47;
    zui::DBGrid *DBGrid12;
    QPushButton *Button13;

    // Save-error panel: the data module reports refused visitor saves here.
    QFrame *Panel6;
    QLabel *Label46;
    QPushButton *suiButton27; // its OK

    // Page 1 "Agenda".
    zui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;
    zui::DBRadioGroup *DBRadioGroup1;
    zui::DBMemo *DBMemo1;
    zui::DBNavigator *DBNavigator5;
    zui::DBGrid *DBGrid4;
    // Page 2 "Local".
    zui::DBEdit *DBEdit5, *DBEdit6;
    zui::DBNavigator *DBNavigator3;
    zui::DBGrid *DBGrid3;
    // Page 3 "Destino".
    zui::DBEdit *DBEdit49, *DBEdit50, *DBEdit51, *DBEdit52, *DBEdit53;
    zui::DBNavigator *DBNavigator8;
    zui::DBGrid *DBGrid11;
    // Page 4 "Status".
    zui::DBEdit *DBEdit40, *DBEdit41;
    zui::DBCheckBox *DBCheckBox2;
    zui::DBNavigator *DBNavigator6;
    zui::DBGrid *DBGrid6;
    // Page 5 "Zodazade".
    zui::DBEdit *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit14, *DBEdit15, *DBEdit35, *DBEdit33, *DBEdit34;
    PasswordBox *DBEdit13;
    zui::DBDateEdit *DBDateEdit1;
    zui::DBRadioGroup *DBRadioGroup4;
    zui::DBCheckBox *DBCheckBox1;
    zui::DBNavigator *DBNavigator2;
    zui::DBGrid *DBGrid5;
    // Page 6 "Senha".
    zui::DBEdit *DBEdit7, *DBEdit8;
    PasswordBox *DBEdit9;
    zui::DBNavigator *DBNavigator4;
    zui::DBGrid *DBGrid2;

    // Lock panel over the page area.
    QFrame *Panel1 = nullptr;
    QLabel *Label1;
    QLineEdit *Edit3, *Edit4;
    zui::SkinButton *suiButton1;

    // Shell (cadastro.cpp).
    void FormCreate();
    void Button12Click();

    // Lock (cadastro_lock.cpp).
    void PageControl1Change();
    void suiButton1Click();
    void Edit4KeyPress(QChar key);
    void suiButton3Click();

    // Visitor page (cadastro_visitante.cpp).
    void DBNavigator1Click(zui::NavButton button);
    void Button2Click();
    void DBGrid12CellClick();
    void Button13Click();
    void suiButton27Click();

    // Portrait capture (cadastro_portrait.cpp).
    void Button1Click();
    void Button3Click();
    void Button5Click();
    void Button4Click();
    void DBEdit17Change();

    // Grid painting.
    void DBGrid1DrawColumnCell(const zui::GridCell &cell);
    void DBGrid4DrawColumnCell(const zui::GridCell &cell);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The controls that follow the window's right and bottom edges when the
    // screen makes the window smaller than drawn.
    void pinToEdges();
    zui::Anchors *m_anchors = nullptr;
    void buildShell();
    void buildLockPanel();
    void buildVisitorPage();
    void buildPortraitArea();
    void buildPicker();
    void buildSaveErrorPanel();
    void buildAgendaPage();
    void buildLocalPage();
    void buildDestinoPage();
    void buildStatusPage();
    void buildZodazadePage();
    void buildSenhaPage();
    void connectShell();
    void connectLock();
    void connectVisitorPage();
    void connectPortrait();
    void placeLockPanel();
    // Enables exactly the pages the lock leaves open.
    void fitPagesToLock();
    // Switch-on and give-back of the register camera.
    void lendCamera();
    void giveCameraBack();

    // ---- Configuração page (page 8): the configuration row's general fields
    // and the camera device settings; code in cadastro_configuracao.cpp. ----
public:
    void createConfiguracaoPage();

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

    // ---- Page 7 "Relatório": report filters and badge requests (cadastro_relatorio.cpp) ----
public:
    void createRelatorioPage();

    QTabWidget *PageControl2; // "Visitas", "Visitantes", "Memorando"
    // "Visitas": the visitor picker, the filters, the result.
    QCheckBox *CheckBox1;
    QFrame *Panel2;
    QLineEdit *Edit1, *Edit2, *Edit5, *Edit6;
    QPushButton *suiButton2;
    zui::DBGrid *DBGrid7;
    QCheckBox *CheckBox2;
    QGroupBox *RadioGroup1;
    QRadioButton *RadioGroup1Entrada, *RadioGroup1Saida;
    QDateEdit *DateTimePicker1, *DateTimePicker3;
    QTimeEdit *DateTimePicker2, *DateTimePicker4;
    QCheckBox *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7, *CheckBox14;
    zui::DBLookupComboBox *DBLookupComboBox2, *DBLookupComboBox3, *DBLookupComboBox4, *DBLookupComboBox10;
    QComboBox *ComboBox1;
    QTimeEdit *DateTimePicker5;
    QPushButton *Button6, *Button8;
    zui::DBGrid *DBGrid8;
    // "Visitantes".
    QCheckBox *CheckBox8, *CheckBox9;
    zui::DBLookupComboBox *DBLookupComboBox5;
    QPlainTextEdit *Memo1;
    QPushButton *Button7, *Button9;
    QToolButton *BitBtn2;
    zui::DBGrid *DBGrid9;
    // "Memorando".
    QCheckBox *CheckBox10, *CheckBox11, *CheckBox12, *CheckBox13;
    QDateEdit *DateTimePicker6, *DateTimePicker8;
    QTimeEdit *DateTimePicker7, *DateTimePicker9;
    zui::DBLookupComboBox *DBLookupComboBox6, *DBLookupComboBox7;
    QPushButton *Button11, *Button10;
    zui::DBGrid *DBGrid10;
    QFrame *Panel3, *Panel4;

    void Edit1Change();
    void Edit2Change();
    void Edit5Change();
    void Edit6Change();
    void suiButton2Click();
    void CheckBox1Click();
    void Button6Click();
    void Button8Click();
    void Button7Click();
    void Button9Click();
    void BitBtn2Click();
    void Button11Click();
    void Button10Click();
    void BitBtn1Click();
    void DBGrid8DrawColumnCell(const zui::GridCell &cell);

private:
    void createRelatorioVisitas(QWidget *page);
    void createRelatorioVisitantes(QWidget *page);
    void createRelatorioMemorando(QWidget *page);
    void pickerFilter(QLineEdit *box, int column);
    // ---- end of page 7 "Relatório" ----
};

extern TFrmCadastro *FrmCadastro;
