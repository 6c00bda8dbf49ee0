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
};

extern TFrmCadastro *FrmCadastro;
