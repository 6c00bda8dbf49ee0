#pragma once
// The minutes window: the gatehouse's electronic minutes book. Doormen write
// memoranda; another doorman may contest one with his own login and password,
// and the author may then confirm the contest with his. Its methods are
// spread by concern: memorando.cpp (creation, button rule, navigator, grid
// painting), memorando_layout.cpp (components and where they stand) and
// memorando_logins.cpp (the contest and confirm logins).
#include "minutes/memorandorules.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/screenplace.h"
#include "platform/ui/skin.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class TFrmAta : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAta(QWidget *parent = nullptr);

    // The memoranda, left.
    zui::DBGrid *DBGrid1;

    // Memorandum panel and the navigator at its foot (outside the panel, so
    // it works while the panel is disabled).
    QFrame *Panel3;
    zui::DBEdit *DBEdit1, *DBEdit3;
    zui::DBLookupComboBox *DBLookupComboBox1;
    zui::DBCheckBox *DBCheckBox1;
    zui::DBMemo *DBMemo1;
    zui::DBNavigator *DBNavigator1;

    // Contest button and panel.
    zui::SkinButton *suiButton1;
    QFrame *Panel1;
    zui::DBLookupComboBox *DBLookupComboBox2;
    zui::DBEdit *DBEdit6;
    zui::DBMemo *DBMemo2;

    // Confirm button and panel.
    zui::SkinButton *suiButton3;
    QFrame *Panel5;
    zui::DBEdit *DBEdit2;
    zui::DBCheckBox *DBCheckBox2;
    zui::DBMemo *DBMemo3;

    // The two login boxes over the grid.
    QFrame *Panel2;
    QLineEdit *Edit1, *Edit2;
    zui::SkinButton *suiButton2;
    QPushButton *Button1;
    QFrame *Panel4;
    QLineEdit *Edit3, *Edit4;
    zui::SkinButton *suiButton4;
    QPushButton *Button2;

    // Handlers.
    void DBEdit1Change();
    void DBNavigator1Click(zui::NavButton button);
    void suiButton1Click();
    void suiButton2Click();
    void Edit2KeyPress(QChar key);
    void Button1Click();
    void suiButton3Click();
    void suiButton4Click();
    void Edit4KeyPress(QChar key);
    void Button2Click();
    void DBGrid1DrawColumnCell(const zui::GridCell &cell);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The controls that follow the window's right and bottom edges when the
    // screen makes the window smaller than drawn.
    void pinToEdges();
    zui::Anchors *m_anchors = nullptr;
    void buildMemorandumPanel();
    void buildContestArea();
    void buildConfirmArea();
    void buildLoginBoxes();
    void connectHandlers();
    // The doorman that login and password name, as the text of his
    // ID_ZODAZADE; empty when they name nobody.
    QString doormanOf(const QString &login, const QString &password);
    // A doorman's signature on the memorandum on view, the contest's or the
    // confirmation's: the login box that asks for it, the rule that accepts
    // the doorman, and what the step writes once he is accepted.
    struct Signature {
        QFrame *loginBox;
        QLineEdit *login, *password;
        minutes::Verdict (*verdict)(const QString &doormanId, const QString &authorId);
        QFrame *panel;           // enabled for the step's text
        const char *momentField; // stamped with the present moment
        const char *flagField;   // set true
        const char *signerField; // given the signer's ID_ZODAZADE; null when the author signs
        QWidget *next;           // where the typing goes on
    };
    // Refused, the doorman is told why and nothing changes; accepted, the
    // memorandum goes into editing with the step written.
    void sign(const Signature &step);
    // A contest or confirmation refused because another desk changed the
    // memorandum since this one read it: the doorman hears it, with what he
    // typed, and the memorandum is shown as it now stands.
    void changedElsewhere(zdb::DataSet &ds);
};

extern TFrmAta *FrmAta;
