#pragma once
// The gatehouse console, the program's main window. Its methods are spread
// by concern: principal.cpp (creation, layout, clock, kiosk, hot keys, menu),
// login.cpp, search.cpp and gridpaint.cpp.
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/screenplace.h"
#include "platform/ui/skin.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QTimer;

namespace zui {
class ApplicationEvents;
class KeyPreview;
class StatusLight;
} // namespace zui
namespace zvideo {
class CameraView;
}
namespace zdb {
class Query;
}

// Id of the visitor the list-switch timer handled last; "A" (no visitor's
// id) from creation, so that the first tick after login sees a change.
extern QString LastSelectedVisitorId;

class TFrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipal(QWidget *parent = nullptr);
    ~TFrmPrincipal() override;

    // Menu (suiMainMenu1); Cadastro1 is the entry that opens its sub-menu.
    QMenuBar *suiMainMenu1;
    QMenu *Cadastro1Menu;
    QAction *Cadastro1, *CadastrarLocal1, *CadastrarDestinodoVisitante1, *CadastrarStatusdoVisitante1,
        *CadastrarZodazades1, *CadastrarSenhasdeAdministrador1, *Visitante1, *CadastrarAgenda1, *Configurao1,
        *Relatrio1, *AtaEletrnica1, *Logout1, *Sair1;

    // The skinned frame's client area below the menu bar.
    QWidget *suiForm1;

    // Search area.
    QGroupBox *GroupBox1;
    QLineEdit *Edit3, *Edit4, *Edit5, *Edit6, *Edit12;
    QLabel *Label32;
    zui::SkinButton *suiButton1;
    zui::DBGrid *DBGrid1;
    QFrame *Panel5;
    zui::SkinButton *suiButton9, *suiButton10;

    // Lists area.
    QGroupBox *GroupBox2;
    zui::ImagePanel *suiImagePanel1;
    QLabel *Label11;
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3;
    zui::DBGrid *DBGrid2, *DBGrid4, *DBGrid5;
    QGroupBox *GroupBox3, *RadioGroup1;
    QRadioButton *RadioGroup1Entrada, *RadioGroup1Saida;
    QLabel *Label49, *Label50;
    QDateEdit *DateTimePicker1, *DateTimePicker3;
    QTimeEdit *DateTimePicker2, *DateTimePicker4;
    zui::SkinButton *suiButton2;

    // Camera area: Panel2's contents rectangle is the client area in which
    // the cells Panel9..Panel12 stand at (0,0), (163,0), (0,123), (163,123).
    QFrame *Panel2;
    QFrame *Panel2Border; // Panel2's frame and border again, over the cells
    QFrame *Panel9, *Panel10, *Panel11, *Panel12;
    zvideo::CameraView *Camera1, *Camera2, *Camera3, *Camera4, *CameraMaster;

    // Visit photos: entry shots 3, 5, 6, 7 and exit shots 4, 8, 9, 10.
    zui::ImagePanel *suiImagePanel3, *suiImagePanel4, *suiImagePanel5, *suiImagePanel6, *suiImagePanel7,
        *suiImagePanel8, *suiImagePanel9, *suiImagePanel10;

    // Forecast panel of the check-in.
    QFrame *Panel6;
    QLabel *Label10, *Label7, *Panel7, *Label9, *Panel8;
    QPushButton *Button6, *Button12, *Button13;
    // Forecast buttons, upper row first.
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button11, *Button10, *Button9, *Button19,
        *Button18, *Button8, *Button7;
    QLabel *Label31, *Label23;
    QLineEdit *Edit11;
    zui::StatusLight *Led;
    QGroupBox *RadioGroup2;
    QRadioButton *RadioGroup2Autorizados, *RadioGroup2Todos;
    zui::DBGrid *DBGrid11;
    zui::DBEdit *DBEdit6;

    // Hidden probes: the current ids of the lists.
    zui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;

    // Login cover.
    zui::ImagePanel *suiImagePanel2;
    QLabel *Label30;
    zui::DBLookupComboBox *DBLookupComboBox1;
    QFrame *Panel4;
    QLabel *Label2, *Label1;
    QLineEdit *Edit1, *Edit2;
    zui::SkinButton *suiButton8;
    QCheckBox *CheckBox1;

    QTimer *Timer1, *Timer2, *tVISITAS, *tNOLOCAL, *tULTIMAS;
    zui::ApplicationEvents *ApplicationEvents1;

    static QString ProgramVersionText();

    // Shell (principal.cpp).
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormKeyDown(QKeyEvent *key);
    void Timer1Timer();
    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();
    void ApplicationEvents1Minimize();
    void ApplicationEvents1Exception();
    void AtaEletrnica1Click();
    void Visitante1Click();
    void CadastrarAgenda1Click();
    void CadastrarLocal1Click();
    void CadastrarDestinodoVisitante1Click();
    void CadastrarStatusdoVisitante1Click();
    void CadastrarZodazades1Click();
    void CadastrarSenhasdeAdministrador1Click();
    void Relatrio1Click();
    void Configurao1Click();
    void Sair1Click();

    // Login (login.cpp).
    void suiButton8Click();
    void Edit2KeyPress(QChar key);
    void Logout1Click();

    // Search (search.cpp).
    void Edit3KeyPress(QChar key);
    void Edit4KeyPress(QChar key);
    void Edit5KeyPress(QChar key);
    void Edit6KeyPress(QChar key);
    void Edit12KeyPress(QChar key);
    void suiButton1Click();
    void Edit3Click();
    void Edit4Click();
    void Edit5Click();
    void Edit6Click();

    // Grid painting (gridpaint.cpp).
    void DBGrid1DrawColumnCell(const zui::GridCell &cell);
    void DBGrid2DrawColumnCell(const zui::GridCell &cell);
    void DBGrid11DrawColumnCell(const zui::GridCell &cell);

    // Cameras (cameras.cpp): start-up at login, flags from the views'
    // events, enlarging a cell. Visit shots after each save (visitshots.cpp).
    void CameraStartup();
    void Camera1PreviewStarted();
    void Camera2PreviewStarted();
    void Camera3PreviewStarted();
    void Camera4PreviewStarted();
    void Camera1Inactive();
    void Camera2Inactive();
    void Camera3Inactive();
    void Camera4Inactive();
    void CameraMasterPreviewStarted();
    void CameraMasterInactive();
    void Camera1Click();
    void Camera2Click();
    void Camera3Click();
    void Camera4Click();
    void VisitShots();

    // Visit lists and photos (lists.cpp).
    void Timer2Timer();
    void tVISITASTimer();
    void tNOLOCALTimer();
    void tULTIMASTimer();
    void TabSheet1Show();
    void TabSheet2Show();
    void TabSheet3Show();
    void suiButton2Click();

    // Check-in (checkin.cpp).
    void suiButton9Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button11Click();
    void Button10Click();
    void Button9Click();
    void Button19Click();
    void Button18Click();
    void Button8Click();
    void Button7Click();
    void Button6Click();
    void Button12Click();
    void Button13Click();
    void Edit11Change();
    // Whether a typed character reaches the badge box.
    bool Edit11KeyPress(QChar key);
    void RadioGroup2Click();
    void DBEdit6Change();

    // Check-out (checkout.cpp).
    void suiButton10Click();
    void DBEdit5Change();

    // The windows the menus open (the register window on one of its pages,
    // the minutes window): the program's start wires them, as the console
    // knows no other window.
    std::function<void(int page)> openRegisterWindow;
    std::function<void()> openMinutesWindow;
    // Run by the logout: what another window opened for the doorman who
    // leaves is closed to the next one.
    std::function<void()> doormanLoggedOut;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The controls that follow the window's right and bottom edges when the
    // screen makes the window smaller than drawn.
    void pinToEdges();
    zui::Anchors *m_anchors = nullptr;
    void buildMenu();
    void buildSearchArea();
    void buildListsArea();
    void buildCameraArea();
    void buildPhotoPanels();
    void buildForecastPanel();
    void buildProbes();
    void buildLoginCover();
    void buildTimers();
    void connectHandlers();
    void connectLogin();
    void connectSearch();
    void connectLists();
    void connectCheckIn();
    void connectCheckOut();
    void listTimerTick(int page, zui::DBEdit *probe, zdb::Query *list);
    // Moves the visitor table to the visitor `id` selected in the search
    // grid; false when the row the register window has in editing could not
    // be saved first or the visitor's row not read, the selection then put
    // back where it was.
    bool followVisitorRow(const QString &id);
    // A selection the grid could not be put back from: not tried again while
    // the register window's row stays in editing (or at all, after a read
    // that failed).
    QString m_refusedFollow;
    bool m_followWaitsForRow = false;
    // The visitor table's rows changed since the last tick: its current row
    // may no longer be the visitor selected.
    bool m_visitorRowsChanged = false;
    // False, after saying so, while the register window holds a visitor row
    // typed and not saved: the console's writes to the visitor table would
    // save it or drop it.
    bool visitorRowFree();
    // The period list, when on view, read again and kept on the visit
    // `visit` where it still lists it.
    void readPeriodListAgain(const QString &visit);
    // Rebuilds and opens the period list from the period box.
    void periodSearch(zdb::Query *q);
    // The id of the visit selected in the list on view; empty when that list is empty.
    QString selectedVisitId() const;
    // The row selected in the list on view shows no exit.
    bool selectedVisitListedOpen() const;
    // After an exit, or one refused: the search grid and the lists read again,
    // the search grid back on the visitor it showed.
    void readListsAfterExit();
    void setForecast(int seconds);
    void buildDestinations(bool authorised);
    // False, after saying so, when no destination is on view in the list.
    bool destinationChosen();
    bool badgeQuestionSaysGoOn(bool *withoutBadge);
    // The confirmation's unit of writes (`writes`, told whether the badge is
    // given), in `order`. The badge is read again inside the unit: given
    // meanwhile (at another desk), the unit is dropped and the badge question
    // asked; Yes saves without the badge. False when the doorman chose to
    // stay on the panel.
    bool saveConfirmation(std::initializer_list<zdb::DataSet *> order, bool *withoutBadge,
                          const std::function<void(bool withoutBadge)> &writes);
    void writeBadge(const QVariant &visitorId, const QString &badge);
    void backToVisitor(const QVariant &visitorId);
    void setMenuEnabled(bool enabled);
    void openRegisterPage(int page);
    void clearFilterBoxes();
    void filterOnEnter(QLineEdit *box, QChar key, const QString &condition, const QString &caption, bool wholeText);

    zui::KeyPreview *m_keyPreview = nullptr;

    // Cameras (cameras.cpp).
    void connectCameras();
    void configureAndStartCamera(int n);
    void toggleCameraCell(int n);
    std::array<bool, 4> m_cellFillsCameraArea{};
};

extern TFrmPrincipal *FrmPrincipal;
