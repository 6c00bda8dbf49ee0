#include "platform/ui/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

namespace zui {

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    // The platform theme's file icons may look inside the file too: every
    // answer here comes from the name, or from the kind of entry.
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    const QIcon themed = QIcon::fromTheme(m_mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).iconName());
    return themed.isNull() ? icon(File) : themed;
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    // Qt's word for a folder has no Portuguese in the catalogues Debian
    // ships, so the dialogs would say "Folder"; the root is a folder here too.
    if (info.isDir())
        return QStringLiteral("Pasta");
    // Only the file case reads content in the stock provider.
    if (!info.isFile() || info.isRoot())
        return QFileIconProvider::type(info);
    const QMimeType mime = m_mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

NameOnlyIconProvider *NameOnlyIconProvider::instance()
{
    static NameOnlyIconProvider provider;
    return &provider;
}

QFileDialog *makeFileDialog(QWidget *parent, const QString &caption, const QString &folder)
{
    auto *dialog = new QFileDialog(parent, caption, folder);
    // A native dialog lives in this process too and reads the files it
    // shows; Qt's own one takes the provider.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The model has listed nothing yet: its findings come in as events.
    dialog->setIconProvider(NameOnlyIconProvider::instance());
    keepFilesClosed(dialog);
    return dialog;
}

QFileDialog *makeFolderDialog(QWidget *parent, const QString &folder)
{
    QFileDialog *dialog = makeFileDialog(parent, QString(), folder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return dialog;
}

void keepFilesClosed(QObject *dialog)
{
    for (QFileSystemModel *model : dialog->findChildren<QFileSystemModel *>())
        model->setIconProvider(NameOnlyIconProvider::instance());
}

} // namespace zui
