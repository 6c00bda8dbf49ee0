/*
 * Implements two wizard widgets. The first is a label that emits clicked when a left-button
 * release lands inside it. The second is a folder box whose line edit and square button are placed
 * by hand on each resize; the button opens a folder dialog, and the chosen path is written back
 * into the edit.
 */
#include "installer/widgets.h"

#include "platform/ui/filedialogs.h"

#include <QFileDialog>
#include <QMouseEvent>
#include <memory>

TLinkLabel::TLinkLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release counts only while the pointer is still inside the label, so pressing and then
    // dragging off cancels the click; the base handler runs in every case.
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
    // The button is a square as tall as the widget. For example, at 300 x 24 the edit gets 276 px
    // and the button the last 24.
    edit->setGeometry(0, 0, width() - h, h);
    button->setGeometry(width() - h, 0, h, h);
}

void TDirectoryEdit::browse()
{
    // The folder list would otherwise read the database files it shows,
    // and the database may well be in use while the wizard runs.
    const std::unique_ptr<QFileDialog> dialog(zui::makeFolderDialog(window(), edit->text()));
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        edit->setText(dialog->selectedFiles().constFirst());
}
