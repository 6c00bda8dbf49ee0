#pragma once
// The minutes window. Until it is built it is an empty window that the
// console's menu and Ctrl+A already open.
#include <QWidget>

class TFrmAta : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAta(QWidget *parent = nullptr);
};

extern TFrmAta *FrmAta;
