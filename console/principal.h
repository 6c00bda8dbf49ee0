#pragma once
// The gatehouse console, the program's main window.
#include <QMainWindow>

class TFrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmPrincipal(QWidget *parent = nullptr);
};

extern TFrmPrincipal *FrmPrincipal;
