#include "installer/widgets.h"

#include <QFileDialog>
#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

TDirectoryEdit::TDirectoryEdit(QWidget *parent) : QWidget(parent)
{
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("DirectoryEdit1Text"));
    button = new QToolButton(this);
    button->setObjectName(QStringLiteral("DirectoryEdit1Button"));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, &TDirectoryEdit::browse);
}

void TDirectoryEdit::resizeEvent(QResizeEvent *)
{
    const int h = height();
    edit->setGeometry(0, 0, width() - h, h);
    button->setGeometry(width() - h, 0, h, h);
}

void TDirectoryEdit::browse()
{
    const QString dir = QFileDialog::getExistingDirectory(window(), QString(), edit->text());
    if (!dir.isEmpty())
        edit->setText(dir);
}
