#pragma once
// File and folder dialogs that never open the files they list.
//
// Qt's file-system model asks its icon provider for each file's type and
// icon, and the stock provider finds them by reading the file's first bytes.
// Reading means an open and a close, and on POSIX closing any descriptor of a
// file drops every lock the process holds on it: a dialog that lists the
// folder of an SQLite database would take away the desk's locks on the
// database, its -wal and its -shm, and another connection would then think it
// is alone with the files. Every dialog that shows a folder is made here or
// passed through keepFilesClosed().
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <QString>

class QFileDialog;
class QObject;
class QWidget;

namespace zui {

// Type and icon of a file from its name alone; folders and drives as usual.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

    // The process's one provider: models keep a pointer to it.
    static NameOnlyIconProvider *instance();

private:
    QMimeDatabase m_mime;
};

// A Qt-drawn file dialog showing `folder` (Qt's usual start when empty).
// The name-only provider is in place before the dialog lists anything, as
// long as no event is handled between making and this call returning.
QFileDialog *makeFileDialog(QWidget *parent, const QString &caption, const QString &folder);

// A folder-choice dialog starting at `folder`.
QFileDialog *makeFolderDialog(QWidget *parent, const QString &folder);

// Gives every file-system model inside `dialog` (a completer's, for one) the
// name-only provider; for dialogs Qt makes with models of their own. Call it
// before the dialog handles any event.
void keepFilesClosed(QObject *dialog);

} // namespace zui
