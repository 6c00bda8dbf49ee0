/*
 * Starts the program over a fresh test database and drives it as the console suites and screenshot
 * program need. ConsoleSite's constructor fills the desk, points the program at its folder and
 * creates it, with a message hook that records each box and answers with `answer`; the destructor
 * destroys the program and clears the shared state it left. Its members and the free helpers then
 * log in, open register pages, save visits, read rows back through Row, wait on cameras and the
 * screenshot handshake, and end PostgreSQL sessions; the rest only build SQL text.
 */
#include "consolesite.h"
#include "data/dms.h"
#include "desk/visitroad.h"

#include "console/principal.h"
#include "platform/video/cameraview.h"
#include "data/ado.h"
#include "app/program.h"
#include "data/sharedstate.h"
#include "platform/ui/guard.h"
#include "registers/cadastro.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <array>

ConsoleSite::ConsoleSite(const QString &engine, const QString &extraSql, bool withLoginDefaults,
                         const QString &settingsSql, const QString &deskFolder,
                         const std::function<void(testdb::Desk &)> &beforeStart)
{
    desk = testdb::makeDesk(engine, true, true, deskFolder);
    // Order matters: extra rows, then settings, then the login defaults file and beforeStart, all
    // before program::createAll, so the program meets them when it starts.
    if (!extraSql.isEmpty())
        testdb::exec(*desk, extraSql);
    if (!settingsSql.isEmpty())
        testdb::execSettings(*desk, settingsSql);
    if (withLoginDefaults)
        testdb::writeFile(QDir(desk->folder).filePath(QStringLiteral("ZELMORA_ZODAZADE.ini")),
                          "[Defaults]\nLogin=ZUVEDEDU\nPassword=7095\n");
    if (beforeStart)
        beforeStart(*desk);
    // The hook captures this, so the destructor clears it before the site goes.
    zui::setMessageHook([this](const zui::MessageRecord &r) {
        boxes << r;
        return answer;
    });
    TDMAdo::setProgramFolder(desk->folder);
    program::createAll();
}

ConsoleSite::~ConsoleSite()
{
    // Program first, then hook and error flag, then the shared camera, photo and admin state, so
    // the next site starts from empty globals.
    program::destroyAll();
    zui::setDropErrors(false);
    zui::setMessageHook(nullptr);
    CameraActive.fill(QString());
    PhotoFolder.clear();
    AdminLoggedFlag.clear();
    TDMAdo::setProgramFolder(QString());
}

bool ConsoleSite::showMain()
{
    if (!FrmPrincipal) // the desk stopped at start
        return false;
    FrmPrincipal->show();
    FrmPrincipal->activateWindow();
    // False if the window is not exposed within qWaitForWindowExposed's default wait.
    return QTest::qWaitForWindowExposed(FrmPrincipal);
}

bool ConsoleSite::startCameras()
{
    if (!showMain())
        return false;
    // login's outcome is not checked here; if it fails the cameras never show and camerasShowing
    // gives false.
    login();
    return camerasShowing();
}

QAction *ConsoleSite::registerMenuItem(int page)
{
    TFrmPrincipal *m = FrmPrincipal;
    // `page` is a zero-based position in this list: 0 gives Visitante1 and 8 gives Configurao1.
    QAction *const items[] = {m->Visitante1,
                              m->CadastrarAgenda1,
                              m->CadastrarLocal1,
                              m->CadastrarDestinodoVisitante1,
                              m->CadastrarStatusdoVisitante1,
                              m->CadastrarZodazades1,
                              m->CadastrarSenhasdeAdministrador1,
                              m->Relatrio1,
                              m->Configurao1};
    return items[page];
}

void ConsoleSite::logInAdministrator(const QString &login, const QString &password)
{
    FrmCadastro->Edit3->setText(login);
    FrmCadastro->Edit4->setText(password);
    FrmCadastro->suiButton1->click();
}

void ConsoleSite::login(const QString &login, const QString &password)
{
    // The first place in the list is chosen before typing, and the click goes through the mouse as
    // a user's would.
    FrmPrincipal->DBLookupComboBox1->setCurrentIndex(0);
    FrmPrincipal->Edit1->setText(login);
    FrmPrincipal->Edit2->setText(password);
    QTest::mouseClick(FrmPrincipal->suiButton8, Qt::LeftButton);
}

QString sampleVisitors()
{
    // Names chosen for the LIKE rules: an apostrophe, a percent sign, an
    // underscore, accents in both cases; one visitor without a status row.
    return QStringLiteral(
        "INSERT INTO dbSTATUS (STATUS, PERMITIDO) VALUES ('BLOQUEADO', FALSE);"
        "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 101', 'SR. SILVA');"
        "INSERT INTO dbVISITANTE (NOME, RG, CPF, CRACHA, PALAVRA, ID_STATUS) VALUES"
        " ('JOÃO DA SILVA', '12.345', '111.222.333-44', 7, 'AZUL', 1),"
        " ('MARIA D''ÁVILA', '99.887', '555.666.777-88', 17, 'AZULADO', 2),"
        " ('ANA 100% FIEL', '12_99', NULL, NULL, 'VERDE', 1),"
        " ('PEDRO SEM STATUS', NULL, '123.456.789-00', 70, NULL, 99),"
        " ('josé de souza', '1234', NULL, 5, 'AMARELO', 1);");
}

const QDateTime hardRowsSeenAt(QDate(2026, 12, 12), QTime(14, 0, 0));

QString hardRows()
{
    const QString longName = QStringLiteral("MARIA APARECIDA DE LOURDES CONCEIÇÃO DOS SANTOS OLIVEIRA PEREIRA DA SILVA "
                                            "XAVIER DE ALBUQUERQUE NETO SOBRINHO");
    // Keys of 2147483647 are the largest a signed 32-bit integer holds; the long name is cut to
    // 100 characters and fills the %1 of the visitor rows.
    return QStringLiteral(
               "INSERT INTO dbSTATUS (ID_STATUS, STATUS, PERMITIDO) VALUES (2147483647, 'BLOQUEADO', FALSE);"
               "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (2147483647, 'PORTARIA DE SERVIÇO DA GARAGEM');"
               "INSERT INTO dbZODAZADE (ID_ZODAZADE, NOME, LOGIN, RG, CNV, ADMISSÃO, ATIVO, PERIODO) VALUES"
               " (2147483647, 'SEBASTIÃO WANDERLEY', 'SEBASTIAO', '12.345.678-9', '12345678901', '2026-12-08 00:00:00',"
               " TRUE, 2);"
               "INSERT INTO dbSENHA (ID_SENHA, LOGIN) VALUES (2147483647, 'SUPERVISOR');"
               "INSERT INTO dbAGENDA (ID_AGENDA, DESCRICAO, TIPO, FONE1, FONE2) VALUES"
               " (2147483647, 'ZELADORIA', 6, '(11)3333-4444', '(21)9876-5432');"
               "INSERT INTO dbDESTINO (ID_DESTINO, DESCRICAO, RESPONSAVEL, FONE1, FONE2) VALUES"
               " (1, 'APTO 101', 'SR. SILVA', '(11)3333-4444', '(21)9876-5432'),"
               " (2147483647, 'SALA DE REUNIÕES', 'SRA. COSTA', '(88)8888-8888', '(99)9999-9999');"
               "INSERT INTO dbVISITANTE (ID_VISITANTE, NOME, RG, CPF, CRACHA, PALAVRA, EMPRESA, AP_VISITA, DESCRICAO,"
               " ENTRADA, SAIDA, PERIODO, ID_STATUS) VALUES"
               " (2147483646, '%1', '12.345.678-9', '123.456.789-09', 12345678, 'AZUL', 'LIMPEZA', '1, 2147483647', 'CARRO',"
               " '1899-12-30 08:45:00', '1899-12-30 20:30:00', '1899-12-30 12:00:00', 2147483647),"
               " (2147483647, 'ANA', '88.888.888-8', '888.888.888-88', 2147483647, NULL, NULL, NULL, NULL,"
               " '1899-12-30 00:00:00', '1899-12-30 23:59:00', '1899-12-30 08:08:00', 1);"
               "INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA,"
               " ENTRADA, SAIDA, SAIDA_P, TEMPO_V, ATRASO) VALUES"
               " (2147483644, 2147483646, 2147483647, 1, 2147483647, 2147483647, '2026-12-08 10:00:00', '2026-12-08 10:00:00', NULL,"
               " '2026-12-08 18:00:00', NULL, FALSE),"
               " (2147483645, 2147483646, 1, 2147483647, 1, 2147483647, '2026-12-08 09:38:38', '2026-12-08 09:38:38',"
               " '2026-12-12 13:59:38', '2026-12-08 17:38:38', '1900-01-03 04:21:00', TRUE),"
               " (2147483646, 2147483647, 1, 1, 1, 1, '2026-12-12 07:45:38', '2026-12-12 07:45:38', NULL,"
               " '2026-12-13 07:45:38', NULL, FALSE),"
               " (2147483647, 2147483646, 2147483647, 2147483647, 2147483647, 1, '2026-12-12 08:08:08', '2026-12-12 08:08:08',"
               " '2026-12-12 13:58:58', '2026-12-12 16:08:08', '1899-12-30 05:50:00', FALSE);"
               "INSERT INTO dbATA (ID_ATA, ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C, DATA_C, CONFIRMADO) VALUES"
               " (2147483647, 2147483647, '2026-12-12 08:08:08', 'RONDA', TRUE, 1, '2026-12-12 13:58:58', TRUE);")
        .arg(longName.left(100));
}

int ConsoleSite::saveOpenVisit()
{
    desk::openVisit(qlonglong(1), qlonglong(1), qlonglong(1));
    zdb::Table *v = DM->dbVISITA;
    v->post();
    return int(v->fieldByName("ID_VISITA")->asInteger());
}

qint64 ConsoleSite::deskSession()
{
    // pg_backend_pid gives the server process of the session running the query; Row uses
    // dbVISITA's connection, so that is the desk's own.
    return Row(QStringLiteral("SELECT pg_backend_pid() AS N")).value("N").toLongLong();
}

std::unique_ptr<testdb::StoppedServerProcess> ConsoleSite::failServerSession(bool stopped, bool *failed)
{
    // `failed` must not be null. Without a stop the session is ended and null returned; with one,
    // the stopped process is held by the returned object.
    if (!stopped) {
        *failed = endServerSession();
        return nullptr;
    }
    auto stop = std::make_unique<testdb::StoppedServerProcess>(deskSession());
    *failed = stop->stopped();
    return stop;
}

bool ConsoleSite::endServerSession()
{
    // Read over the desk's connection before the other one opens, so the process id is the desk's,
    // not the test's.
    const QString deskSession = QString::number(ConsoleSite::deskSession());
    zdb::Connection other;
    other.setConnectionString(desk->connectionString);
    other.open();
    auto number = [&other](const QString &sql) {
        zdb::Query q(&other);
        q.sql() << sql;
        q.open();
        return q.fieldByName(QStringLiteral("N"))->asInteger();
    };
    const QString alive = QStringLiteral("SELECT COUNT(*) AS N FROM pg_stat_activity WHERE pid = %1").arg(deskSession);
    // The session must be alive and pg_terminate_backend must report success; either failing gives
    // false at once.
    if (number(alive) != 1 ||
        number(QStringLiteral("SELECT CASE WHEN pg_terminate_backend(%1) THEN 1 ELSE 0 END AS N").arg(deskSession)) != 1)
        return false;
    // Polls every 10 ms for up to 20 seconds until the server no longer lists the process.
    QDeadlineTimer gone(20000);
    while (number(alive) != 0) {
        if (gone.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

bool wholeJpeg(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // Both markers catch a file still being written or cut short; the decode catches damage
    // between them.
    return bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9") && !QImage::fromData(bytes).isNull();
}

// The query opens at once on the connection of DM->dbVISITA, so DM must exist and the row is what
// the database holds now.
Row::Row(const QString &sql) : q(std::make_unique<zdb::Query>(DM->dbVISITA->connection()))
{
    q->sql() << sql;
    q->open();
}

bool pictureTaken(const QString &folder, const QString &name)
{
    QTest::qWait(1300); // one tick of the clock timer, and fresh pictures
    // Handshake with the script: an empty name.ready file says the screen is ready, and
    // name.taken, which this code only waits for, says the picture exists; 30 seconds at most.
    QFile ready(QDir(folder).filePath(name + QStringLiteral(".ready")));
    if (!ready.open(QIODevice::WriteOnly))
        return false;
    ready.close();
    const QString taken = QDir(folder).filePath(name + QStringLiteral(".taken"));
    return QTest::qWaitFor([&] { return QFile::exists(taken); }, 30000);
}

QString cardCamerasSettings(const QString &photoFolder)
{
    // The card's position in the device list, -1 if it is not listed, becomes CAM1_DISPOSITIVO;
    // all four cameras turn on with photos in photoFolder.
    const int card = int(zvideo::VideoDeviceList().indexOf(QStringLiteral("Synthetic Capture Card")));
    return QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1', DISPOSITIVO = 1, CAM1_DISPOSITIVO = %2,"
                          " CAM1_TAMANHO = 1, CAM1_ATIVO = 1, CAM2_ATIVO = 1, CAM3_ATIVO = 1, CAM4_ATIVO = 1"
                          " WHERE ID_CFG = 1;")
        .arg(photoFolder)
        .arg(card);
}

QString withDevicePositions(QString text)
{
    const QStringList devices = zvideo::VideoDeviceList();
    // Each placeholder becomes the device's position; text is a copy, so the caller's string is
    // untouched.
    return text.replace(QStringLiteral("%W1"), QString::number(devices.indexOf("Synthetic Webcam 1")))
        .replace(QStringLiteral("%W2"), QString::number(devices.indexOf("Synthetic Webcam 2")))
        .replace(QStringLiteral("%CARD"), QString::number(devices.indexOf("Synthetic Capture Card")));
}

bool camerasShowing(const QList<int> &cameras)
{
    TFrmPrincipal *w = FrmPrincipal;
    const std::array<zvideo::CameraView *, 4> views{w->Camera1, w->Camera2, w->Camera3, w->Camera4};
    // Cameras are 1 to 4 and views.at throws outside that; each camera gets its own 20 seconds, so
    // four can take up to 80.
    for (int n : cameras) {
        zvideo::CameraView *v = views.at(std::size_t(n - 1));
        // Generous: a busy machine may take seconds to open a device.
        if (!QTest::qWaitFor([v] { return !v->currentFrame().isNull(); }, 20000))
            return false;
    }
    return true;
}

QString engineSeries(const QString &engine, int count, const QString &columns)
{
    // SQLite counts with a recursive CTE, PostgreSQL with generate_series; with count 3 both give
    // i = 1, 2, 3 and `columns` is selected for each.
    return (engine == QLatin1String("sqlite")
                ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT %2 FROM n")
                : QStringLiteral("SELECT %2 FROM generate_series(1, %1) AS i"))
        .arg(count)
        .arg(columns);
}

QString engineMoment(const QString &engine, const QString &seconds)
{
    // The seconds expression is bracketed so "i * 60" is whole before it is added.
    return (engine == QLatin1String("sqlite") ? QStringLiteral("datetime('2006-01-01', '+' || (%1) || ' seconds')")
                                              : QStringLiteral("(TIMESTAMP '2006-01-01' + (%1) * INTERVAL '1 second')"))
        .arg(seconds);
}

QList<qlonglong> wholeReadKeys(zdb::Query *list, const QString &keyField)
{
    // A separate query gets the list's SQL, each parameter's type and value, and its filter, so
    // reading it leaves the list's own position alone.
    zdb::Query all(list->connection());
    all.setSql(list->sql());
    for (const QString &name : list->parameterNames()) {
        all.paramByName(name).type = list->paramByName(name).type;
        all.paramByName(name).setValue(list->paramByName(name).value);
    }
    all.setFilter(list->filter());
    all.setFiltered(list->filtered());
    all.open();
    QList<qlonglong> keys;
    const int column = all.fieldByName(keyField)->index();
    // displayRowCount and displayValue give the rows as filtered, in the list's order.
    for (int r = 0; r < all.displayRowCount(); ++r)
        keys << all.displayValue(r, column).toLongLong();
    return keys;
}
