// The file and folder dialogs over a folder that holds an open SQLite
// database: listing it leaves the process's locks on the database, its -wal
// and its -shm as they were, and files are typed by their names.
#include "filelocks.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/translations.h"

#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using DialogMaker = std::function<QDialog *(const QString &start)>;
// Checks the zui file and folder dialogs against a folder that holds an open SQLite database, and
// how the dialogs name file types. The lock test is data-driven: each row carries a DialogMaker, a
// factory that takes the start folder, and this macro lets that std::function travel through a
// QTest data column so QFETCH can return it. The factory is called only inside the test, after the
// database is open, so every dialog exists only while the locks are being watched. initTestCase
// runs once before every test function, so the settings redirect and the installed Qt translations
// hold for all the dialogs made here.
Q_DECLARE_METATYPE(DialogMaker)

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    // Both steps act on the whole process, so they stay in effect for every test function and row
    // that follows.
    void initTestCase()
    {
        // Qt keeps the last folder of its file dialogs in the user's settings:
        // this suite neither reads nor leaves one there.
        qputenv("XDG_CONFIG_HOME", QByteArray("/nonexistent/config"));
        // Qt's own texts as the desk shows them.
        zui::installQtTranslations();
    }

    void listingKeepsTheDatabaseLocks_data()
    {
        QTest::addColumn<DialogMaker>("make");
        // Starts in the other folder, so the database folder is reached only through listFolder in
        // the test.
        QTest::newRow("file dialog") << DialogMaker([](const QString &start) -> QDialog * {
            return zui::makeFileDialog(nullptr, QStringLiteral("Abrir"), start);
        });
        QTest::newRow("file dialog with a filter") << DialogMaker([](const QString &start) -> QDialog * {
            QFileDialog *d = zui::makeFileDialog(nullptr, QStringLiteral("Salvar"), start);
            // Save mode with an upper-case name filter, so the listing also goes through the
            // dialog's filter matching.
            d->setAcceptMode(QFileDialog::AcceptSave);
            d->setNameFilter(QStringLiteral("Relatório (*.QRP)"));
            return d;
        });
        QTest::newRow("folder dialog") << DialogMaker([](const QString &start) -> QDialog * {
            return zui::makeFolderDialog(nullptr, start);
        });
        // A dialog Qt makes with a file-name completer of its own, as the
        // print dialog's.
        QTest::newRow("completer of a dialog") << DialogMaker([](const QString &) -> QDialog * {
            // Built by hand rather than by zui, so this row checks that keepFilesClosed also
            // covers a completer's model that the dialog did not create.
            auto *d = new QDialog;
            auto *edit = new QLineEdit(d);
            auto *completer = new QCompleter(edit);
            auto *model = new QFileSystemModel(completer);
            // The model's root is the home folder, not the temporary one, so the database folder
            // is only listed when listFolder asks for it.
            model->setRootPath(QDir::homePath());
            completer->setModel(model);
            edit->setCompleter(completer);
            zui::keepFilesClosed(d);
            return d;
        });
    }
    // Opens a WAL database in "programa" and notes the locks held on its files. A dialog started
    // in "outra" then lists "programa", and the locks must read exactly as before.
    void listingKeepsTheDatabaseLocks()
    {
        QFETCH(DialogMaker, make);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString folder = base.filePath(QStringLiteral("programa"));
        const QString elsewhere = base.filePath(QStringLiteral("outra"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
        filelocks::HeldDatabase db(folder);
        QVERIFY(db.ok());
        // Both side files must exist, or the lock snapshot would leave out the -wal and -shm that
        // the header promises to cover.
        QVERIFY(QFile::exists(db.file() + QStringLiteral("-wal")) && QFile::exists(db.file() + QStringLiteral("-shm")));
        const QStringList before = filelocks::held(db.file());
        // A non-empty snapshot keeps the final comparison from passing on two empty lists.
        QVERIFY(!before.isEmpty());

        // Declared after db, so the dialog is destroyed first, while the database still holds its
        // locks.
        std::unique_ptr<QDialog> dialog(make(elsewhere));
        dialog->show();
        // Listing must succeed, or the unchanged locks would say nothing about listing.
        QVERIFY(filelocks::listFolder(*dialog, folder));
        QCOMPARE(filelocks::held(db.file()), before);
    }

    void dialogsStartWhereTheyAreTold()
    {
        QTemporaryDir base;
        std::unique_ptr<QFileDialog> files(zui::makeFileDialog(nullptr, QStringLiteral("Abrir"), base.path()));
        // Both sides go through QDir::absolutePath, so the check does not depend on how the
        // temporary path is written.
        QCOMPARE(files->directory().absolutePath(), QDir(base.path()).absolutePath());
        QCOMPARE(files->windowTitle(), QStringLiteral("Abrir"));
        std::unique_ptr<QFileDialog> folders(zui::makeFolderDialog(nullptr, base.path()));
        QCOMPARE(folders->directory().absolutePath(), QDir(base.path()).absolutePath());
        QCOMPARE(folders->fileMode(), QFileDialog::Directory);
    }

    void typesComeFromTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mime");
        // In each row the name and the content point to different types, so the expected type can
        // only come from the name.
        QTest::newRow("PDF bytes named as text") << "nota.txt" << QByteArray("%PDF-1.4\n") << "text/plain";
        QTest::newRow("text named as PDF") << "REL05-03-2024.PDF" << QByteArray("texto") << "application/pdf";
        // The bytes begin with the SQLite header, yet the expected type is the generic one,
        // because the name has no extension the MIME database knows.
        QTest::newRow("SQLite bytes without a known extension") << "ZUVEDEDU.db-wal"
                                                                 << QByteArray("SQLite format 3\0", 16)
                                                                 << "application/octet-stream";
    }
    void typesComeFromTheName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, mime);
        QTemporaryDir dir;
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const QMimeType expected = QMimeDatabase().mimeTypeForName(mime);
        QVERIFY(expected.isValid());
        // The wanted text is the MIME type's comment, or its name when the database gives no
        // comment.
        const QString wanted = expected.comment().isEmpty() ? expected.name() : expected.comment();
        QCOMPARE(zui::NameOnlyIconProvider::instance()->type(QFileInfo(f.fileName())), wanted);
    }

    void folderIsCalledPasta_data()
    {
        QTest::addColumn<bool>("foldersOnly");
        QTest::newRow("file dialog") << false;
        QTest::newRow("folder dialog") << true;
    }
    void folderIsCalledPasta()
    {
        // The type column of the list the dialog shows, as its model gives it.
        QFETCH(bool, foldersOnly);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString folder = QDir(base.path()).absoluteFilePath(QStringLiteral("fotos"));
        QVERIFY(QDir().mkpath(folder));
        std::unique_ptr<QFileDialog> dialog(foldersOnly ? zui::makeFolderDialog(nullptr, base.path())
                                                        : zui::makeFileDialog(nullptr, QStringLiteral("Abrir"), base.path()));
        dialog->show();
        auto *model = dialog->findChild<QFileSystemModel *>();
        QVERIFY(model);
        // QFileSystemModel fills itself in the background, so the test waits up to 10 s for the
        // folder's row and then for its type.
        QTRY_VERIFY_WITH_TIMEOUT(model->index(folder).isValid(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model->type(model->index(folder)), QStringLiteral("Pasta"), 10000);
        // Column 2 is QFileSystemModel's type column. It is read through data() as well, since
        // that is what the list shows, and it can differ from what type() returns.
        const QModelIndex typeCell = model->index(folder).siblingAtColumn(2);
        QCOMPARE(model->data(typeCell, Qt::DisplayRole).toString(), QStringLiteral("Pasta"));
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
