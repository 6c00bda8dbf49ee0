// The installer wizard, page by page, on SQLite and on the private PostgreSQL
// cluster: the road from the server list to a table test that succeeds, and
// the ways each step fails.
#include "data/ado.h"
#include "filelocks.h"
#include "data/dms.h"
#include "data/splash.h"
#include "testdb.h"
#include "installer/uprincipal.h"
#include "platform/db/connectionstring.h"
#include "wizardsite.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The separator of 46 equals signs that the script page writes before and after the tool's output.
const QString kRule(46, QLatin1Char('='));

QStringList memoLines(const QPlainTextEdit *memo)
{
    // Splitting never gives an empty list: an empty memo yields one empty string, so its size is
    // 1, not 0.
    return memo->toPlainText().split(QLatin1Char('\n'));
}

int fileMode(const QString &path)
{
    struct stat st {};
    // Keeps only the permission bits, setuid, setgid and sticky included. A failed stat gives -1,
    // so a missing file never equals 0600.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A port on which nothing listens.
int deadPort()
{
    // Binding loopback to port 0 lets the kernel pick a free port. Closing the socket leaves that
    // port with no listener, so a connection to it is refused. Returns 0 when bind or getsockname
    // fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Runs statements on the installed database beside the wizard.
class SideConnection {
public:
    SideConnection(bool postgres, const PgServer &pg, const QString &sqliteFile)
    {
        // Registers under one fixed name, so only one instance may live at a time, and road opens
        // each in its own block. A failed open is not reported here; it only shows as an error
        // text from exec or an invalid value.
        QSqlDatabase db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), kName);
        if (postgres) {
            db.setHostName(pg.host);
            db.setPort(pg.port);
            db.setUserName(pg.user);
            db.setPassword(pg.password);
            db.setDatabaseName(QStringLiteral("ZUVEDEDU"));
        } else {
            db.setDatabaseName(sqliteFile);
        }
        db.open();
    }
    ~SideConnection()
    {
        // database with open set to false fetches the handle without reopening it. It is closed
        // before removal, and the constructor's local handle is already gone.
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    QString exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        // An empty string means success, so callers compare with QString() and see the driver's
        // message on failure.
        return q.exec(sql) ? QString() : q.lastError().text();
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        // Gives the first column of the first row; a failed query, or one without rows, gives an
        // invalid QVariant.
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    static inline const QString kName = QStringLiteral("wizard_side");
};

// Catches each text the splash window paints on its status line.
class StatusWatcher : public QObject {
public:
    QStringList painted;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The cast assumes the filter sits only on a QLabel. A repeat of the last text is dropped
        // because the label may repaint the same status more than once. Returning false lets every
        // paint go ahead.
        if (e->type() == QEvent::Paint) {
            const QString text = static_cast<QLabel *>(o)->text();
            if (painted.isEmpty() || painted.last() != text)
                painted << text;
        }
        return false;
    }
};

// The desk started in `folder`, where the installer wrote its connection
// file: its data module opens every dataset through that file.
void deskOpens(const QString &folder)
{
    // The settings file and program folder are set before the modules are created, since their
    // creation reads the connection file from that folder.
    testdb::makeSettingsFile(folder);
    TDMAdo::setProgramFolder(folder);
    TDMAdo ado;
    ado.DataModuleCreate();
    TDM dm(&ado);
    dm.DataModuleCreate();
    // Cleared before any check because a failing QVERIFY returns at once and would leave the
    // folder set for later tests.
    TDMAdo::setProgramFolder(QString());
    QVERIFY(ado.ADOConnection1->isOpen());
    for (zdb::DataSet *ds : dm.components())
        QVERIFY2(ds->active(), qPrintable(ds->objectName()));
    // These need the rows the creation script inserts, the ZUVEDEDU login and configuration row 1,
    // not only the tables.
    QVERIFY(dm.dbZODAZADE->locate("LOGIN", "ZUVEDEDU"));
    QCOMPARE(dm.dbCFG->fieldByName("ID_CFG")->asInteger(), 1);
}

} // namespace

class TstWizard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void startUp();
    void explanationBox_data();
    void explanationBox();
    void folderChoice();
    void folderDialogKeepsTheDatabaseLocks();
    void road_data();
    void road();
    void refusedLogin_data();
    void refusedLogin();
    void connectionFile();
    void connectionFileCannotBeWritten();
    void scriptMissing();
    void anyDatabaseFolder_data();
    void anyDatabaseFolder();
    void testsReadTheSavedFile();

private:
    // Read once for the whole run. Without a cluster, valid() is false and every PostgreSQL row
    // skips.
    PgServer m_pg;
};

void TstWizard::initTestCase()
{
    m_pg = readPgServer();
}

void TstWizard::cleanup()
{
    // Runs after every test function and data row, dropping ZUVEDEDU so the next creation on the
    // cluster starts from nothing. A failed drop fails that test and shows the error text.
    if (m_pg.valid()) {
        QString error;
        QVERIFY2(dropInstalledDatabase(m_pg, &error), qPrintable(error));
    }
}

void TstWizard::startUp()
{
    WizardSite site;
    QVERIFY(site.ok());
    MessageRecorder messages;
    TFrmSplash splash(TFrmSplash::Design::Installer);
    // The splash is the global FrmSplash only while the wizard is built. The constructor's status
    // lines land on its label, and nothing later refers to the local splash once it is gone.
    FrmSplash = &splash;
    splash.show();
    StatusWatcher watcher;
    splash.Label1->installEventFilter(&watcher);
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    FrmSplash = nullptr;

    // The watcher keeps each distinct text in paint order, so this list fixes both the messages
    // and their sequence.
    QCOMPARE(watcher.painted,
             (QStringList{
                 "Buscando valores no Registro",
                 "Registro de Instalação do SQL " + site.server,
                 "Registro de Instalação do ZELMORA " + site.product,
                 "Registro do diretório de Instalação do SQL " + site.tools,
                 "Encontrado Registros e Adicionado ao Sistema!",
                 "Localizando Servidores do PostgreSQL!",
                 "Localizado com sucesso os servidores do PostgreSQL!",
                 "Sistema iniciado com sucesso!",
             }));
    QVERIFY(messages.records.isEmpty());

    // The login offered comes from the settings file.
    QCOMPARE(w.Edit1->text(), QStringLiteral("sa"));
    QCOMPARE(w.Edit2->text(), QStringLiteral("kelpora"));
    // No server listed: the embedded engine comes first, and its database
    // goes with the desk.
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("SQLite"));
    QCOMPARE(w.DirectoryEdit1->text(), site.product + "/DATA");
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    QCOMPARE(w.PageControl1->count(), 4);
    QCOMPARE(w.windowTitle(), QStringLiteral("Assistente de Criação do Banco de Dados"));
    // The servers it lists and their folder are PostgreSQL's.
    QCOMPARE(w.Label1->text(), QStringLiteral("Servidor do PostgreSQL (computador:porta)"));
    QCOMPARE(w.RadioGroup1Item0->text(), QStringLiteral("Instalar na pasta do PostgreSQL"));
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);

    // Every step can be run; the steps after it wait for it.
    for (QPushButton *b : {w.Button9, w.Button1, w.Button2, w.Button12, w.Button8, w.Button7, w.Button6})
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    for (QPushButton *b : {w.Button10, w.Button4, w.Button13, w.Button11, w.Button14, w.Button5})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    for (QPlainTextEdit *m : {w.Memo1, w.Memo2, w.Memo3})
        QVERIFY2(m->isHidden(), qPrintable(m->objectName()));
    // Memo1 stays editable because its text is what gets written to the connection file; Memo2 and
    // Memo3 are logs.
    QVERIFY(!w.Memo1->isReadOnly());
    QVERIFY(w.Memo2->isReadOnly() && w.Memo3->isReadOnly());

    // A settings file that is missing leaves every value empty.
    qputenv("ZELMORA_INSTALLER_INI", QFile::encodeName(site.root() + "/missing.ini"));
    TFrmCriaBanco bare({QStringLiteral("MORVANTE")});
    QCOMPARE(bare.Edit1->text(), QString());
    QCOMPARE(bare.Edit2->text(), QString());
    // With no product folder read, the default is the empty folder followed by "/DATA".
    QCOMPARE(bare.DirectoryEdit1->text(), QStringLiteral("/DATA"));
    QVERIFY(!QFile::exists(site.root() + "/missing.ini"));
}

void TstWizard::explanationBox_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shown");
    // Only a first argument after the program name of exactly backslash and capital S brings the
    // box up. Lower case, a slash, a later position or no argument do not.
    QTest::newRow("\\S") << QStringList{"MORVANTE", "\\S"} << true;
    QTest::newRow("\\s") << QStringList{"MORVANTE", "\\s"} << false;
    QTest::newRow("/S") << QStringList{"MORVANTE", "/S"} << false;
    QTest::newRow("\\S as second argument") << QStringList{"MORVANTE", "x", "\\S"} << false;
    QTest::newRow("none") << QStringList{"MORVANTE"} << false;
}

void TstWizard::explanationBox()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, shown);
    WizardSite site;
    QVERIFY(site.ok());
    MessageRecorder messages;
    TFrmCriaBanco w(arguments);
    // The recorder collects every box the wizard asks for while it lives, so the count tells
    // whether the constructor asked for the explanation.
    QCOMPARE(messages.records.size(), shown ? 1 : 0);
    if (shown) {
        const zui::MessageRecord box = messages.last();
        QCOMPARE(box.type, zui::MsgType::Information);
        QCOMPARE(box.caption, QStringLiteral("Informação"));
        QCOMPARE(box.buttons, int(zui::MbOk));
        QVERIFY(box.text.startsWith(
            "Este processo instalará o Banco de Dados do ZELMORA Zodazade neste computador.\n"
            "Sem este recurso o programa não irá funcionar corretamente!\n\n"));
        QVERIFY(box.text.endsWith("por Default a pasta do PostgreSQL foi escolhida por ja estar configurada "
                                  "corretamente em caso de dúvida mantenha esta pasta selecionada!"));
    }
}

void TstWizard::folderChoice()
{
    WizardSite site;
    QVERIFY(site.ok());
    PgServer listed;
    listed.port = 5999;
    listed.dir = site.root();
    QVERIFY(site.addCluster(listed));
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    // The cluster registered on port 5999 becomes the first server, so the server folder is
    // chosen. The radio items switch between server and product folders and overwrite a typed
    // path, as the custom one shows.
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("localhost:5999"));
    QCOMPARE(w.DirectoryEdit1->text(), site.server + "/DATA");
    w.RadioGroup1Item1->click();
    QCOMPARE(w.DirectoryEdit1->text(), site.product + "/DATA");
    w.DirectoryEdit1->setText(QStringLiteral("/srv/custom"));
    w.RadioGroup1Item0->click();
    QCOMPARE(w.DirectoryEdit1->text(), site.server + "/DATA");
    // The embedded engine has no server folder: its database goes with the desk.
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(QStringLiteral("SQLite")));
    QCOMPARE(w.DirectoryEdit1->text(), site.product + "/DATA");
}

// The folder box's dialog starts at the folder the box names, where an SQLite
// database may be in use (by the desk, or by this wizard's own tests): listing
// the folder leaves the locks on the database files as they were.
void TstWizard::folderDialogKeepsTheDatabaseLocks()
{
    WizardSite site;
    QVERIFY(site.ok());
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(QStringLiteral("SQLite")));
    const QString folder = site.product + "/DATA";
    QCOMPARE(w.DirectoryEdit1->text(), folder);
    filelocks::HeldDatabase db(folder);
    QVERIFY(db.ok());
    // A non-empty list proves locks are held, so the later equality shows they survived the
    // listing and is not two empty lists agreeing.
    const QStringList before = filelocks::held(db.file());
    QVERIFY(!before.isEmpty());

    QString start;
    bool listed = false;
    QTimer poll;
    // The click below blocks in the modal dialog. This 20 ms poll fires inside the dialog's loop
    // and stops itself so it acts once. It records the start folder, lists the folder and rejects
    // the dialog, which returns control to the click.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        poll.stop();
        start = d->directory().absolutePath();
        listed = filelocks::listFolder(*d, folder);
        d->reject();
    });
    poll.start(20);
    w.DirectoryEdit1->button->click();
    QCOMPARE(start, QDir(folder).absolutePath());
    QVERIFY(listed);
    QCOMPARE(filelocks::held(db.file()), before);
    // Rejecting the dialog leaves the folder box unchanged.
    QCOMPARE(w.DirectoryEdit1->text(), folder);
}

void TstWizard::road_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<bool>("folderMissing");
    QTest::newRow("sqlite") << false << false;
    QTest::newRow("postgresql") << true << false;
    // A fresh machine: the server's folder has no DATA folder yet.
    QTest::newRow("postgresql, folder to make") << true << true;
}

// Walks the four pages in order. Each button is clicked only after checking that the previous step
// enabled it.
void TstWizard::road()
{
    QFETCH(bool, postgres);
    QFETCH(bool, folderMissing);
    if (postgres && !m_pg.valid())
        QSKIP("no private PostgreSQL cluster (run through CTest)");
    WizardSite site;
    QVERIFY(site.ok());
    if (postgres) {
        QVERIFY(site.addCluster(m_pg));
        QVERIFY(site.prepareServerFolder());
    }
    if (folderMissing) {
        // DATA is removed and the server folder given to the postgres user, so the wizard must
        // make DATA itself. Only root can chown to another user.
        if (::geteuid() != 0)
            QSKIP("only root can make a folder for the server's user");
        const passwd *pw = ::getpwnam("postgres");
        QVERIFY(pw);
        QVERIFY(QDir(site.server + "/DATA").removeRecursively());
        QCOMPARE(::chown(QFile::encodeName(site.server).constData(), pw->pw_uid, pw->pw_gid), 0);
    }
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Page 1: the server list, the login test, the connection file.
    const QString server = postgres ? m_pg.dataSource() : QStringLiteral("SQLite");
    const QString password = postgres ? m_pg.password : QStringLiteral("kelpora");
    const QString login = postgres ? m_pg.user : QStringLiteral("sa");
    if (postgres) {
        // The two entries are the one registered cluster and the SQLite entry, which is always
        // last.
        QCOMPARE(w.ComboBox1->count(), 2);
        QCOMPARE(w.ComboBox1->itemText(0), server);
        QCOMPARE(w.ComboBox1->currentIndex(), 0);
        w.Edit1->setText(login);
        w.Edit2->setText(password);
    } else {
        w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(server));
        QCOMPARE(w.ComboBox1->currentText(), server);
    }
    QCOMPARE(w.ComboBox1->itemText(w.ComboBox1->count() - 1), QStringLiteral("SQLite"));

    // A successful login test shows one Information box, enables and focuses the save button, and
    // fills Memo1 with the 11 connection lines below.
    w.Button9->click();
    QCOMPARE(messages.records.size(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com Banco de Dados efetuado com sucesso!"));
    QCOMPARE(messages.last().type, zui::MsgType::Information);
    QVERIFY(w.Button10->isEnabled());
    QCOMPARE(w.focusWidget(), w.Button10);
    // For SQLite the Data Source is the database file under product/DATA, not a server address.
    const QString dbFile = site.product + "/DATA/ZUVEDEDU.db";
    const QStringList connectionLines{
        postgres ? "Provider=PostgreSQL;" : "Provider=SQLite;",
        "Persist Security Info=True;",
        "Data Source=" + (postgres ? server : dbFile) + ";",
        "User ID=" + login + ";",
        "Password=" + password + ";",
        "Use Procedure for Prepare=1;",
        "Auto Translate=True;",
        "Packet Size=4096;",
        "Use Encryption for Data=False;",
        "Tag with column collation when possible=False;",
        "Initial Catalog=ZUVEDEDU;",
    };
    QCOMPARE(memoLines(w.Memo1), connectionLines);
    QVERIFY(!w.Memo1->isHidden());

    w.Button10->click();
    const QString cfg = site.product + "/ZELMORAcfg.txt";
    // The lines are joined with CRLF, with no line break after the last. Mode 0600 because the
    // file holds the password.
    QCOMPARE(readAll(cfg), connectionLines.join("\r\n").toUtf8());
    QCOMPARE(fileMode(cfg), 0600);
    QVERIFY(w.Button4->isEnabled());
    w.Button4->click();
    QCOMPARE(w.PageControl1->currentIndex(), 1);

    // Page 2: the database in the chosen folder, made once only.
    // A PostgreSQL server is named as such; the embedded engine keeps the
    // wizard's first words.
    const QStringList creationLog{
        postgres ? "Carregando o driver do PostgreSQL" : "Criando Objeto OLE SQLDMO.SQLServer",
        "Server Name: " + server,
        postgres ? "Conectando no PostgreSQL" : "Conectando no SQL Server 2005 Express",
        postgres ? "Conectado com o PostgreSQL '" + server + "'."
                 : "Conectado com o Microsoft SQL Server 2005 Express '" + server + "'.",
        "Criando variáveis do Database ZUVEDEDU",
        "Criado variáveis do Database ZUVEDEDU com sucesso!",
        "Criando Database ZUVEDEDU",
    };
    // The SQLite log keeps the wizard's older server wording, step for step alongside
    // PostgreSQL's.
    w.Button1->click();
    QCOMPARE(memoLines(w.Memo2), creationLog);
    QVERIFY(w.Button13->isEnabled());
    if (postgres) {
        SideConnection side(true, m_pg, QString());
        QCOMPARE(side.value("SELECT pg_tablespace_location(dattablespace) FROM pg_database "
                            "WHERE datname = 'ZUVEDEDU'").toString(),
                 site.server + "/DATA");
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(site.server + "/DATA").constData(), &st), 0);
        // With folderMissing the new DATA must belong to the postgres user. Otherwise the value is
        // compared with itself and ownership goes unchecked.
        QCOMPARE(st.st_uid, folderMissing ? ::getpwnam("postgres")->pw_uid : st.st_uid);
    } else {
        QCOMPARE(fileMode(dbFile), 0600);
    }

    // A second creation repeats the seven lines and adds one failure line naming ZUVEDEDU, yet the
    // connection test stays available.
    w.Button1->click();
    QStringList again = memoLines(w.Memo2);
    QCOMPARE(again.size(), creationLog.size() + 1);
    QCOMPARE(again.mid(0, creationLog.size()), creationLog);
    QVERIFY2(again.last().startsWith("Falha na Criação: ") && again.last().contains("ZUVEDEDU"),
             qPrintable(again.last()));
    QVERIFY(w.Button13->isEnabled());

    // Cleared so the box checked next comes from this click alone.
    messages.records.clear();
    w.Button13->click();
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com o Database efetuado com sucesso!"));
    QCOMPARE(memoLines(w.Memo2).last(), QStringLiteral("Database criado com sucesso, prossiga com a instalação!"));
    QVERIFY(w.Button11->isEnabled());
    w.Button11->click();
    QCOMPARE(w.PageControl1->currentIndex(), 2);

    // Page 3: the script through the engine's tool, waited for and logged.
    const QString script = site.product + (postgres ? "/DATA/postgresql" : "/DATA/sqlite") + "/CRIAR_DATABASE.sql";
    w.Button2->click();
    const QStringList log = memoLines(w.Memo3);
    // At least seven lines: three of header, the command, one or more of tool output, the rule and
    // "Finalizado!.". With exactly seven, the output slice below is mid(4, 1), the single line at
    // index 4.
    QVERIFY2(log.size() >= 7, qPrintable(log.join('\n')));
    QCOMPARE(log.mid(0, 3), (QStringList{"Criando Tabelas pelo script " + script, kRule, "Executando Script:"}));
    QVERIFY2(log.at(3).startsWith(site.tools + (postgres ? "psql " : "sqlite3 ")), qPrintable(log.at(3)));
    QCOMPARE(log.mid(log.size() - 2), (QStringList{kRule, "Finalizado!."}));
    // The tool's own output is in the log, and it ended well.
    const QString output = log.mid(4, log.size() - 6).join('\n');
    // PostgreSQL output must show a table created and a row inserted; for SQLite the check is only
    // that "wal" appears.
    QVERIFY2(postgres ? output.contains("CREATE TABLE") && output.contains("INSERT 0 1") : output.contains("wal"),
             qPrintable(output));
    QVERIFY2(!output.contains("O script terminou"), qPrintable(output));
    QVERIFY(w.Button14->isEnabled());

    // The password reached the tool in its file only, never as an argument,
    // and is in no log line.
    const QString tools = site.toolLogText();
    QVERIFY(tools.startsWith(postgres ? "== /usr/bin/psql" : "== /usr/bin/sqlite3"));
    const QStringList toolLines = tools.split('\n');
    for (const QString &line : toolLines) {
        if (line.startsWith("arg: "))
            QVERIFY2(!line.contains(password), qPrintable(line));
    }
    QVERIFY(!tools.contains("PGPASSWORD:"));
    if (postgres) {
        QVERIFY(toolLines.contains("arg: " + login));
        QVERIFY(toolLines.contains("PGPASSFILE mode: 600"));
        const QString passLine = toolLines.filter("PGPASSFILE text: ").value(0);
        // The password file line must end in ":" plus the password, the last field of the pgpass
        // format.
        QVERIFY2(passLine.endsWith(":" + password), qPrintable(passLine));
        // mid(12) drops the 12 characters of "PGPASSFILE: ", leaving the path. That file must be
        // gone once the tool has finished.
        const QString passFile = toolLines.filter("PGPASSFILE: ").value(0).mid(12);
        QVERIFY(!passFile.isEmpty());
        QVERIFY2(!QFile::exists(passFile), qPrintable(passFile));
    }
    QVERIFY(!w.Memo2->toPlainText().contains(password));
    QVERIFY(!w.Memo3->toPlainText().contains(password));

    // An empty doormen table is no success; the script's rows are.
    {
        // Moving the rows to held_doormen leaves dbZODAZADE present but empty, so the table test
        // must fail; the rows go back before the second try. Each side connection lives in its own
        // block because its name can be registered only once.
        SideConnection side(postgres, m_pg, dbFile);
        QCOMPARE(side.exec("CREATE TABLE held_doormen AS SELECT * FROM dbZODAZADE"), QString());
        QCOMPARE(side.exec("DELETE FROM dbZODAZADE"), QString());
    }
    messages.records.clear();
    w.Button14->click();
    QCOMPARE(messages.last().text,
             QStringLiteral("Não conectou com a Tabela dbZODAZADE.\nTente criar novamente o Banco de Dados!"));
    QCOMPARE(messages.last().type, zui::MsgType::Warning);
    // The failed table test keeps the last page's button disabled.
    QVERIFY(!w.Button5->isEnabled());
    {
        SideConnection side(postgres, m_pg, dbFile);
        QCOMPARE(side.exec("INSERT INTO dbZODAZADE SELECT * FROM held_doormen"), QString());
        QCOMPARE(side.exec("DROP TABLE held_doormen"), QString());
    }
    w.Button14->click();
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com a Tabela dbZODAZADE efetuado com sucesso!"));
    QCOMPARE(memoLines(w.Memo3).last(), QStringLiteral("Tabelas criadas com sucesso, prossiga com a instalação!"));
    QVERIFY(w.Button5->isEnabled());
    w.Button5->click();
    QCOMPARE(w.PageControl1->currentIndex(), 3);

    // The desk starts on what the installer made.
    deskOpens(site.product);
    // QVERIFY inside deskOpens returns only from that helper, so its failure is checked here
    // before going on.
    if (QTest::currentTestFailed())
        return;

    // Page 4: back goes back, "Finalizar!" ends the wizard.
    w.Button7->click();
    // Back from the last page lands on index 2. The page is then set by hand so Finalizar, shown
    // bold, can hide the wizard.
    QCOMPARE(w.PageControl1->currentIndex(), 2);
    w.PageControl1->setCurrentIndex(3);
    QVERIFY(w.Button6->font().bold());
    w.Button6->click();
    QVERIFY(!w.isVisible());
}

void TstWizard::refusedLogin_data()
{
    QTest::addColumn<bool>("serverDown");
    QTest::newRow("wrong password") << false;
    QTest::newRow("server down") << true;
}

void TstWizard::refusedLogin()
{
    QFETCH(bool, serverDown);
    if (!m_pg.valid())
        QSKIP("no private PostgreSQL cluster (run through CTest)");
    WizardSite site;
    QVERIFY(site.ok());
    QVERIFY(site.addCluster(m_pg));
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    QCOMPARE(w.ComboBox1->currentText(), m_pg.dataSource());
    // Both rows fail at the login: either the default password "kelpora" against the cluster, or
    // the right login against a port with no listener.
    if (serverDown) {
        // The box only offers what the lister found: a server that stopped.
        w.ComboBox1->setItemText(0, QStringLiteral("localhost:%1").arg(deadPort()));
        w.Edit1->setText(m_pg.user);
        w.Edit2->setText(m_pg.password);
    } else {
        w.Edit1->setText(m_pg.user); // the default password "kelpora" stays
    }
    const QString server = w.ComboBox1->currentText();

    w.Button9->click();
    QCOMPARE(messages.records.size(), 1);
    QCOMPARE(messages.last().type, zui::MsgType::Warning);
    QCOMPARE(messages.last().caption, QStringLiteral("Aviso"));
    QCOMPARE(messages.last().text, QStringLiteral("Não conectou com o banco de dados.\nTente Novamente!"));
    QVERIFY(!w.Button10->isEnabled());
    // Memo1 is still filled with all 11 lines although the login failed.
    QCOMPARE(memoLines(w.Memo1).size(), 11);

    // The creation says why it could not connect, and still lets the test run.
    w.Button1->click();
    const QStringList log = memoLines(w.Memo2);
    QCOMPARE(log.mid(0, 3), (QStringList{"Carregando o driver do PostgreSQL", "Server Name: " + server,
                                         "Conectando no PostgreSQL"}));
    // The fixed failure text comes first, then the driver's error on its own line; that error's
    // wording tells the two rows apart.
    QCOMPARE(log.at(3), QStringLiteral("Falha na conexão ao Banco de dados volte a tela Anterior e corrija a "
                                       "configuração de conexão!"));
    QVERIFY2(log.at(4).startsWith("Erro: ") &&
                 log.at(4).contains(serverDown ? "Connection refused" : "password authentication failed"),
             qPrintable(log.at(4)));
    QVERIFY2(log.last().startsWith("Falha na Criação: "), qPrintable(log.last()));
    // Whatever the password box holds must not appear in the creation log.
    QVERIFY(!w.Memo2->toPlainText().contains(w.Edit2->text()));
    QVERIFY(w.Button13->isEnabled());

    // The connection test is still clickable after a failed creation, but it fails and page 3
    // stays locked.
    w.Button13->click();
    QCOMPARE(messages.last().text, QStringLiteral("Não conectou com o Database.\nTente criar novamente o Database!"));
    QVERIFY(!w.Button11->isEnabled());
}

void TstWizard::connectionFile()
{
    WizardSite site;
    QVERIFY(site.ok());
    // An earlier file under the name the desk spells is the one replaced.
    const QString earlier = site.product + "/Zelmoracfg.txt";
    {
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Provider=SQLite;\r\nData Source=/old/place.db;");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    }
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("SQLite"));
    // A password with a semicolon and a quote is wrapped in double quotes with the inner quote
    // doubled: se;n"ha becomes "se;n""ha".
    w.Edit2->setText(QStringLiteral("se;n\"ha"));
    w.Button9->click();
    QCOMPARE(messages.last().type, zui::MsgType::Information);
    QCOMPARE(memoLines(w.Memo1).at(4), QStringLiteral("Password=\"se;n\"\"ha\";"));

    // What the user leaves in the box is what is written.
    QStringList edited = memoLines(w.Memo1);
    // Index 2 is Data Source and index 7 is "Packet Size=4096;". Removing it shows the file
    // follows the edited memo, not regenerated text.
    edited[2] = QStringLiteral("Data Source=/srv/zelmora/ZUVEDEDU.db;");
    edited.removeAt(7);
    w.Memo1->setPlainText(edited.join('\n'));
    w.Button10->click();
    QVERIFY(w.Button4->isEnabled());

    QStringList present = QDir(site.product).entryList(QDir::Files);
    // Only the earlier file exists afterwards. It is rewritten under its own spelling, its content
    // is replaced, and its mode is tightened from 0604 to 0600.
    QCOMPARE(present, QStringList{"Zelmoracfg.txt"});
    QCOMPARE(readAll(earlier), edited.join("\r\n").toUtf8());
    QCOMPARE(fileMode(earlier), 0600);

    // Emptying the box hides it.
    w.Memo1->clear();
    QVERIFY(w.Memo1->isHidden());
}

void TstWizard::connectionFileCannotBeWritten()
{
    WizardSite site;
    QVERIFY(site.ok());
    // After writeIni with a path under root/no that does not exist, saving must fail with a single
    // Error box, keep page 2 locked and create none of the missing folders.
    site.writeIni(site.root() + "/no/such/folder");
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("SQLite"));
    w.Button9->click();
    QVERIFY(w.Button10->isEnabled());
    messages.records.clear();
    w.Button10->click();
    QCOMPARE(messages.records.size(), 1);
    QCOMPARE(messages.last().type, zui::MsgType::Error);
    QVERIFY(!messages.last().text.isEmpty());
    QVERIFY(!w.Button4->isEnabled());
    QVERIFY(!QFileInfo::exists(site.root() + "/no"));
}

void TstWizard::scriptMissing()
{
    WizardSite site;
    QVERIFY(site.ok());
    const QString script = site.product + "/DATA/sqlite/CRIAR_DATABASE.sql";
    QVERIFY(QFile::remove(script));
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("SQLite"));
    w.Button9->click();
    w.Button10->click();
    w.Button1->click();
    w.Button13->click();
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com o Database efetuado com sucesso!"));

    w.Button2->click();
    // The log keeps its header and closing rule around a not-found line. The tool is never
    // started, so its log stays empty, and the table test still runs and fails.
    QCOMPARE(memoLines(w.Memo3), (QStringList{"Criando Tabelas pelo script " + script, kRule,
                                              "Script de criação não encontrado!", kRule, "Finalizado!."}));
    QVERIFY(w.Button14->isEnabled());
    QVERIFY(site.toolLogText().isEmpty());

    w.Button14->click();
    QCOMPARE(messages.last().text,
             QStringLiteral("Não conectou com a Tabela dbZODAZADE.\nTente criar novamente o Banco de Dados!"));
    QVERIFY(!w.Button5->isEnabled());
}

void TstWizard::anyDatabaseFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("150 characters") << QString(150, QLatin1Char('f'));
    // 26 characters of blanks, apostrophe, quotes and semicolon followed by 124 letters, 150 in
    // all.
    QTest::newRow("blank, quotes, semicolon, 150 characters")
        << QStringLiteral("portaria d'avila \"norte\"; ") + QString(124, QLatin1Char('n'));
}

// The SQLite database goes into the folder chosen on page 2, made when it is
// missing, whatever its name; the connection file follows it and the desk
// opens it.
void TstWizard::anyDatabaseFolder()
{
    QFETCH(QString, name);
    WizardSite site;
    QVERIFY(site.ok());
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("SQLite"));
    w.Button9->click();
    w.Button10->click();
    QVERIFY(w.Button4->isEnabled());

    // bases/ does not exist yet, so creation must make the whole path, leaving the last folder
    // with mode 0700.
    const QString folder = site.root() + "/bases/" + name;
    const QString dbFile = folder + "/ZUVEDEDU.db";
    w.Button4->click();
    w.DirectoryEdit1->setText(folder);
    w.Button1->click();
    // Creation succeeded, so the log ends at its last step without a failure line.
    QCOMPARE(memoLines(w.Memo2).last(), QStringLiteral("Criando Database ZUVEDEDU"));
    QVERIFY(QFileInfo(dbFile).isFile());
    QCOMPARE(fileMode(folder), 0700);

    // Every line of the file fits the desk's reader, and what it reads names
    // the new database.
    const QString cfg = site.product + "/ZELMORAcfg.txt";
    // The path here is well over 150 characters, yet no line of the file may exceed 100 once CR is
    // removed. The parse below shows the full path still comes back whole.
    for (const QByteArray &line : readAll(cfg).split('\n'))
        QVERIFY2(QString::fromUtf8(line).remove('\r').size() <= 100, line.constData());
    const auto items = zdb::parseConnectionString(TDMAdo::readConnectionFile(cfg));
    QCOMPARE(items.value("DATA SOURCE"), dbFile);
    QCOMPARE(items.value("INITIAL CATALOG"), QStringLiteral("ZUVEDEDU"));
    // Memo1's Data Source line equals connectionItem for the new file, so memo and file agree.
    QCOMPARE(memoLines(w.Memo1).at(2), zdb::connectionItem("Data Source", dbFile));

    messages.records.clear();
    w.Button13->click();
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com o Database efetuado com sucesso!"));
    w.Button2->click();
    QVERIFY2(!w.Memo3->toPlainText().contains("O script terminou"), qPrintable(w.Memo3->toPlainText()));
    w.Button14->click();
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com a Tabela dbZODAZADE efetuado com sucesso!"));

    deskOpens(site.product);
}

// The database and table tests go by the file the desk will read, not by
// what the wizard holds in memory.
void TstWizard::testsReadTheSavedFile()
{
    WizardSite site;
    QVERIFY(site.ok());
    MessageRecorder messages;
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("SQLite"));
    w.Button9->click();
    w.Button10->click();
    w.Button1->click();
    // A normal run first; the connection file is then changed behind the wizard while Memo1 still
    // holds the original lines.
    w.Button2->click();

    // A file that names another database fails both tests.
    const QString cfg = site.product + "/ZELMORAcfg.txt";
    QStringList lines = memoLines(w.Memo1);
    // Only the Data Source changes, to a database in a folder that was never made.
    lines[2] = zdb::connectionItem("Data Source", site.root() + "/elsewhere/ZUVEDEDU.db");
    QString error;
    QVERIFY2(zdb::writeConnectionFile(cfg, lines, &error), qPrintable(error));
    w.Button13->click();
    QCOMPARE(messages.last().text, QStringLiteral("Não conectou com o Database.\nTente criar novamente o Database!"));
    w.Button14->click();
    QCOMPARE(messages.last().text,
             QStringLiteral("Não conectou com a Tabela dbZODAZADE.\nTente criar novamente o Banco de Dados!"));

    // No file at all: nothing for the desk to open either.
    QVERIFY(QFile::remove(cfg));
    w.Button13->click();
    QCOMPARE(messages.last().text, QStringLiteral("Não conectou com o Database.\nTente criar novamente o Database!"));
    // With the file removed, both later steps stay locked.
    QVERIFY(!w.Button11->isEnabled());
    QVERIFY(!w.Button5->isEnabled());

    // The file written again by the wizard passes.
    w.Button10->click();
    w.Button13->click();
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com o Database efetuado com sucesso!"));
    w.Button14->click();
    QCOMPARE(messages.last().text, QStringLiteral("Conexão com a Tabela dbZODAZADE efetuado com sucesso!"));
}

QTEST_MAIN(TstWizard)
#include "tst_wizard.moc"
