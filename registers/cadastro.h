#pragma once
// The register window. Its save-error panel (Panel6 with Label46) is where
// the data module reports refused visitor saves. Its nine pages are empty
// until the register window itself is built; the console already opens them.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace zvideo {
class CameraView;
}

// ---- Page 7 "Relatório" (cadastro_relatorio.cpp) ----
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTimeEdit;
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

    // ---- Page 7 "Relatório": report filters and badge requests (cadastro_relatorio.cpp) ----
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
    QPushButton *Button7, *Button9, *BitBtn2;
    zui::DBGrid *DBGrid9;
    // "Memorando".
    QCheckBox *CheckBox10, *CheckBox11, *CheckBox12, *CheckBox13;
    QDateEdit *DateTimePicker6, *DateTimePicker8;
    QTimeEdit *DateTimePicker7, *DateTimePicker9;
    zui::DBLookupComboBox *DBLookupComboBox6, *DBLookupComboBox7;
    QPushButton *Button11, *Button10;
    zui::DBGrid *DBGrid10;
    QFrame *Panel3, *Panel4;
    // "Imprimir Crachá" of the visitor page.
    QPushButton *BitBtn1;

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
