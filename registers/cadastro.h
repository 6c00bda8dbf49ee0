#pragma once
// The register window. Its save-error panel (Panel6 with Label46) is where
// the data module reports refused visitor saves.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class TFrmCadastro : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCadastro(QWidget *parent = nullptr);

    QFrame *Panel6;
    QLabel *Label46;
    QPushButton *suiButton27; // OK of the error panel

    void suiButton27Click();
};

extern TFrmCadastro *FrmCadastro;
