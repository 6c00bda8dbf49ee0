#include "data/dms.h"
#include "data/ado.h"
#include "data/designtexts.h"
#include "data/indexes.h"
#include "data/registerinuse.h"
#include "data/sharedstate.h"
#include "data/splash.h"
#include "platform/db/postgresdriver.h"
#include "platform/ui/messagebox.h"

#include <utility>

TDM *DM = nullptr;

namespace {
const QString kStatusMissingBeforePost =
    QStringLiteral("O STATUS do Visitante não foi cadastrado!\nInforme o Status corretamente!");
const QString kDuplicateKeyword =
    QStringLiteral("A Palavra Chave digitada já esta cadastrada!\nPor favor coloque uma nova Palavra e salve novamente!");
const QString kStatusMissingOnInsert =
    QStringLiteral("O Status do Visitante não foi cadastrado!\nPor favor escolha um Status e salve novamente!");
const QString kNoDoormanToWrite =
    QStringLiteral("Nenhum porteiro está logado!\nFaça o login na tela principal antes de escrever um memorando.");
const QString kNoDoormanToSave = QStringLiteral(
    "Nenhum porteiro está logado!\nO memorando continua na tela: faça o login na tela principal e salve novamente.");

// A save rule's refusal, said here; whoever asked for the work then drops it.
[[noreturn]] void refuseAloud(const QString &text)
{
    zui::messageDlg(text, zui::MsgType::Warning, zui::MbOk);
    const zdb::DbError refusal(text);
    refusal.markShown();
    throw refusal;
}

// What the database could not do and why, what became of the work and what
// to do, then the database's own words.
QString databaseFailureText(const QString &failed, const QString &why, const QString &outcome,
                            const QString &databaseText)
{
    return QStringLiteral("O banco de dados ") + failed + (why.isEmpty() ? QString() : QLatin1Char(' ') + why) +
           QStringLiteral(". ") + outcome +
           QStringLiteral("\r\rMensagem do banco de dados: ") + databaseText;
}

// A refusal that is no fault of the row or of what was asked: the machine
// (a full disk, read-only files), a lost server connection, a server that
// gave no answer, a database held by another program or desk. Empty for the
// others, which their owners explain.
QString failureText(const zdb::DbError &error, const QString &failed, const QString &kept, const QString &again)
{
    using Kind = zdb::DbError::Kind;
    const QString network = kept + QStringLiteral(": verifique a rede e o servidor e ") + again;
    switch (error.kind()) {
    case Kind::Storage:
        return machineRefusalText(failed, kept + QStringLiteral(": resolva a falha e ") + again, error.message());
    case Kind::Connection: return lostConnectionText(failed, network, error.message());
    case Kind::NoAnswer: return noAnswerText(failed, network, error.message());
    case Kind::Busy:
        return busyText(failed, kept + QStringLiteral(": aguarde um instante e ") + again, error.message());
    case Kind::TooLong:
        return databaseFailureText(
            failed,
            QStringLiteral("porque o servidor interrompeu a operação, que passou de %1 minutos")
                .arg(zdb::serverStatementSeconds() / 60),
            kept + QStringLiteral(": ") + again, error.message());
    case Kind::OutcomeUnknown:
        return databaseFailureText(
            QStringLiteral("não pôde confirmar se gravou"),
            QStringLiteral("porque a conexão com o servidor se perdeu durante a gravação"),
            QStringLiteral("Para não gravar duas vezes, o que foi digitado saiu da tela e as listas serão lidas de novo:"
                           " quando o servidor voltar, confira nas listas se foi gravado antes de repetir."),
            error.message());
    case Kind::ChangedElsewhere: // its window says what became of the row
    case Kind::Other:
    case Kind::UniqueViolation:
    case Kind::NotNullViolation:
    case Kind::Unreadable: return {};
    }
    // A kind of failure without words of its own here yet.
    return databaseFailureText(failed, {}, kept + QStringLiteral(": ") + again, error.message());
}

// A save or delete that fails so is said here, for every dataset: no panel
// of a window explains it, and the windows drop whatever escapes their
// handlers. The row keeps its state and its values for the retry, which the
// driver's reconnection lets through once the server is back.
bool showFailedChange(const zdb::DbError &error, const QString &failed, const QString &kept, const QString &again)
{
    const QString text = failureText(error, failed, kept, again);
    if (text.isEmpty())
        return false;
    zui::messageDlg(text, zui::MsgType::Warning, zui::MbOk);
    error.markShown();
    return true;
}

bool showRefusedSave(const zdb::DbError &error)
{
    return showFailedChange(error, QStringLiteral("não conseguiu gravar"),
                            QStringLiteral("O que foi digitado continua na tela"), QStringLiteral("salve novamente."));
}

bool showRefusedDelete(const zdb::DbError &error)
{
    return showFailedChange(error, QStringLiteral("não conseguiu apagar"), QStringLiteral("Nada foi apagado"),
                            QStringLiteral("apague novamente."));
}

} // namespace

QString machineRefusalText(const QString &failed, const QString &outcome, const QString &databaseText)
{
    return databaseFailureText(
        failed, QStringLiteral("por uma falha do computador (disco cheio, arquivo somente leitura ou erro de disco)"),
        outcome, databaseText);
}

QString startFailureText(const zdb::DbError &error, bool settingsFile, const QString &settingsPath)
{
    if (settingsFile)
        return QStringLiteral("O arquivo de configurações do sistema \"") + settingsPath +
               QStringLiteral("\" não pode ser aberto. O programa será encerrado: verifique se o arquivo existe "
                              "e pode ser lido e gravado e abra o programa novamente.\r\r"
                              "Mensagem do banco de dados: ") +
               error.message();
    if (error.kind() == zdb::DbError::Kind::Storage)
        return machineRefusalText(QStringLiteral("não pode ser aberto"),
                                  QStringLiteral("O programa será encerrado: resolva a falha e abra o programa novamente."),
                                  error.message());
    return databaseFailureText(QStringLiteral("não pode ser aberto"), {},
                               QStringLiteral("O programa será encerrado: verifique o arquivo de configuração "
                                              "Zelmoracfg.txt, a rede e o servidor e abra o programa novamente."),
                               error.message());
}

QString lostConnectionText(const QString &failed, const QString &outcome, const QString &databaseText)
{
    return databaseFailureText(failed, QStringLiteral("porque a conexão com o servidor foi perdida"), outcome,
                               databaseText);
}

QString noAnswerText(const QString &failed, const QString &outcome, const QString &databaseText)
{
    return databaseFailureText(
        failed, QStringLiteral("porque o servidor não respondeu dentro de %1 segundos").arg(zdb::serverAnswerSeconds()),
        outcome, databaseText);
}

void readForUser(zdb::DataSet &ds, const std::function<void()> &run)
{
    readForUser(ds, run, QStringLiteral("não conseguiu ler os dados pedidos"),
                QStringLiteral("A lista na tela não é o resultado pedido"), QStringLiteral("repita a busca."));
}

void readForUser(zdb::DataSet &ds, const std::function<void()> &run, const QString &failed, const QString &kept,
                 const QString &again)
{
    using Kind = zdb::DbError::Kind;
    for (int attempt = 0;; ++attempt) {
        try {
            run();
            // The rows a list's grid shows first (a large list's first page);
            // a table followed by key (the visitor chosen) reads the row it
            // reached and no more.
            if (qobject_cast<zdb::Query *>(&ds))
                (void)ds.isEmpty();
            return;
        } catch (const zdb::DbError &e) {
            if (e.kind() == Kind::Connection && attempt == 0)
                continue;
            const QString text = failureText(e, failed, kept, again);
            if (!text.isEmpty()) {
                zui::messageDlg(text, zui::MsgType::Warning, zui::MbOk);
                e.markShown();
            }
            throw;
        }
    }
}

QString busyText(const QString &failed, const QString &outcome, const QString &databaseText)
{
    return databaseFailureText(failed, QStringLiteral("porque está ocupado por outro programa ou outra portaria"),
                               outcome, databaseText);
}

zdb::Table *TDM::table(const char *name, const char *tableName, zdb::Connection *c)
{
    auto *t = new zdb::Table(c, QString::fromLatin1(tableName), this);
    t->setObjectName(QString::fromLatin1(name));
    m_components.push_back(t);
    return t;
}

zdb::Query *TDM::query(const char *name, const QStringList &sql, zdb::Connection *c)
{
    auto *q = new zdb::Query(c, this);
    q->setObjectName(QString::fromLatin1(name));
    q->setSql(sql);
    m_components.push_back(q);
    return q;
}

zdb::DataSource *TDM::source(const char *name, zdb::DataSet *ds)
{
    auto *s = new zdb::DataSource(ds, this);
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

TDM::TDM(TDMAdo *ado, QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    zdb::Connection *db = ado->ADOConnection1;
    zdb::Connection *cfg = ado->ADOConnection;

    dbLOCAL = table("dbLOCAL", "dbLOCAL", db);
    dbZODAZADE = table("dbZODAZADE", "dbZODAZADE", db);
    dbSENHA = table("dbSENHA", "dbSENHA", db);
    dbVISITA = table("dbVISITA", "dbVISITA", db);
    dbVISITANTE = table("dbVISITANTE", "dbVISITANTE", db);
    // Reached by key only, and they hold every visit and visitor ever made:
    // their keys are held and a row is read when it is reached.
    dbVISITA->setReadByKey(true);
    dbVISITANTE->setReadByKey(true);
    // A visit is closed once: another desk may have closed it since this one
    // read it, and its exit, stay and closing doorman stand.
    dbVISITA->setPostOnlyIfUnchanged({QStringLiteral("SAIDA")});
    dbAGENDA = table("dbAGENDA", "dbAGENDA", db);
    dbATA = table("dbATA", "dbATA", db);
    // A memorandum is contested once and its contest confirmed once: another
    // desk may have done either since this one read it, and what that desk
    // saved stands.
    dbATA->setPostOnlyIfUnchanged({QStringLiteral("CONSTESTA"), QStringLiteral("ID_ZODAZADE_C"),
                                   QStringLiteral("DATA_C"), QStringLiteral("CONSTESTACAO"),
                                   QStringLiteral("CONFIRMADO"), QStringLiteral("DATA_CONF"),
                                   QStringLiteral("CONFIRMACAO")});
    dbLOGIN = query("dbLOGIN", designtext::login, db);
    dbFILTRO = query("dbFILTRO", designtext::filtro, db);
    // The visible search list: every visitor, of which a screen shows a few.
    dbFILTRO->setReadByKey(true);
    dbSTATUS = table("dbSTATUS", "dbSTATUS", db);
    dbZODAZADES = table("dbZODAZADES", "dbZODAZADE", db);
    dbCFG = table("dbCFG", "dbCFG", cfg);
    dbLOCAIS = table("dbLOCAIS", "dbLOCAL", db);
    dbSENHAS = query("dbSENHAS", designtext::login, db);
    dbVISITANTE_R = query("dbVISITANTE_R", designtext::visitanteR, db);
    dbRELATORIO = query("dbRELATORIO", designtext::relatorio, db);
    dbRELATORIO1 = query("dbRELATORIO1", designtext::relatorio1, db);
    dbRELATORIO2 = query("dbRELATORIO2", designtext::relatorio2, db);
    dbDESTINO = table("dbDESTINO", "dbDESTINO", db);
    dbULTIMAS = query("dbULTIMAS", designtext::ultimas, db);
    dbCHECK = query("dbCHECK", designtext::check, db);
    dbVISITANTES = query("dbVISITANTES", designtext::visitantes, db);
    dbVISITAS = query("dbVISITAS", designtext::visitas, db);
    dbNOLOCAL = query("dbNOLOCAL", designtext::nolocal, db);
    dbDESTINOS = query("dbDESTINOS", designtext::destinos, db);

    for (zdb::Query *q : {dbRELATORIO, dbRELATORIO1, dbRELATORIO2, dbCHECK})
        q->prepared = true;
    // The visit lists and the report searches reach back over years, and the
    // report page's visitor picker lists every visitor: they hold their keys
    // and read the values of the rows a screen shows.
    for (zdb::Query *q : {dbVISITAS, dbNOLOCAL, dbULTIMAS, dbRELATORIO, dbRELATORIO1, dbRELATORIO2, dbVISITANTE_R})
        q->setReadByKey(true);
    dbCFG->setFilter(QStringLiteral("ID_CFG = 1"));
    dbCFG->setFiltered(true);
    for (zdb::Query *q : {dbVISITANTES, dbVISITAS, dbNOLOCAL, dbDESTINOS})
        q->setFiltered(true);
    // The period texts reach the reports and the period search as text.
    for (zdb::Query *q : {dbULTIMAS, dbRELATORIO, dbRELATORIO1, dbRELATORIO2, dbVISITANTE_R})
        for (const char *p : {"Inicial", "Final"})
            q->paramByNameOrDeclare(QString::fromLatin1(p)).type = zdb::Parameter::Type::DateTime;
    dbRELATORIO->paramByNameOrDeclare(QStringLiteral("Tempo")).type = zdb::Parameter::Type::DateTime;

    dsLOCAL = source("dsLOCAL", dbLOCAL);
    dsZODAZADE = source("dsZODAZADE", dbZODAZADE);
    dsSENHA = source("dsSENHA", dbSENHA);
    dsVISITA = source("dsVISITA", dbVISITA);
    dsVISITANTE = source("dsVISITANTE", dbVISITANTE);
    dsAGENDA = source("dsAGENDA", dbAGENDA);
    dsATA = source("dsATA", dbATA);
    dsFILTRO = source("dsFILTRO", dbFILTRO);
    dsSTATUS = source("dsSTATUS", dbSTATUS);
    dsZODAZADES = source("dsZODAZADES", dbZODAZADES);
    dsCFG = source("dsCFG", dbCFG);
    dsLOCAIS = source("dsLOCAIS", dbLOCAIS);
    dsVISITANTE_R = source("dsVISITANTE_R", dbVISITANTE_R);
    dsRELATORIO = source("dsRELATORIO", dbRELATORIO);
    dsRELATORIO1 = source("dsRELATORIO1", dbRELATORIO1);
    dsRELATORIO2 = source("dsRELATORIO2", dbRELATORIO2);
    dsDESTINO = source("dsDESTINO", dbDESTINO);
    dsULTIMAS = source("dsULTIMAS", dbULTIMAS);
    dsVISITAS = source("dsVISITAS", dbVISITAS);
    dsNOLOCAL = source("dsNOLOCAL", dbNOLOCAL);
    dsDESTINOS = source("dsDESTINOS", dbDESTINOS);

    dbATA->afterInsert = [this](zdb::DataSet &ds) { dbATAAfterInsert(ds); };
    dbATA->beforePost = [this](zdb::DataSet &ds) { dbATABeforePost(ds); };
    dbVISITANTE->afterInsert = [this](zdb::DataSet &ds) { dbVISITANTEAfterInsert(ds); };
    dbVISITANTE->afterEdit = [this](zdb::DataSet &ds) { dbVISITANTEAfterEdit(ds); };
    dbVISITANTE->beforePost = [this](zdb::DataSet &ds) { dbVISITANTEBeforePost(ds); };
    dbVISITANTE->onPostError = [this](zdb::DataSet &ds, const zdb::DbError &e) { dbVISITANTEPostError(ds, e); };
    dbVISITA->afterPost = [this](zdb::DataSet &ds) { dbVISITAAfterPost(ds); };
    for (zdb::DataSet *ds : m_components) {
        if (!ds->onPostError)
            ds->onPostError = [](zdb::DataSet &, const zdb::DbError &e) { showRefusedSave(e); };
        // Said by the rule above; then nothing is left to save it again.
        ds->onPostError = [this, said = ds->onPostError](zdb::DataSet &d, const zdb::DbError &e) {
            said(d, e);
            if (e.kind() == zdb::DbError::Kind::OutcomeUnknown)
                forgetUnconfirmed();
        };
        ds->onDeleteError = [this](zdb::DataSet &, const zdb::DbError &e) {
            showRefusedDelete(e);
            if (e.kind() == zdb::DbError::Kind::OutcomeUnknown)
                forgetUnconfirmed();
        };
        // A row is put into edit to be saved: when its values cannot be read
        // for it (the connection lost), the save is what did not happen.
        ds->onEditError = [](zdb::DataSet &, const zdb::DbError &e) { showRefusedSave(e); };
    }
    // A register row that visits, visitors or memoranda still name stays:
    // the lists join it, and they would lose what names it.
    for (zdb::Table *t : {dbSTATUS, dbDESTINO, dbVISITANTE, dbLOCAL, dbLOCAIS, dbZODAZADE, dbZODAZADES})
        t->beforeDelete = [table = t->tableName(), key = t->keyFieldName()](zdb::DataSet &ds) {
            refuseDeleteOfRowInUse(ds, table, key);
        };
}

void TDM::DataModuleCreate()
{
    // A database made by an older script lacks indexes the lookups need.
    if (zdb::Connection *db = dbVISITA->connection(); db && db->isOpen()) {
        createMissingIndexes(*db);
        // And the change journal, by which the lists catch up with other desks' saves.
        db->driver().prepareJournal();
    }
    // Queries first, then tables, each in component order; the first failure
    // ends the opening and leaves the rest closed.
    for (bool queries : {true, false}) {
        for (zdb::DataSet *ds : m_components) {
            if ((qobject_cast<zdb::Query *>(ds) != nullptr) != queries)
                continue;
            splashStatus(QStringLiteral("Abrindo Tabela ") + ds->objectName());
            try {
                ds->open();
            } catch (const zdb::DbError &) {
                m_failedAtStart = ds;
                throw;
            }
        }
    }
    dbVISITANTE->fieldByName(QStringLiteral("CRACHA"))->range = kBadgeRange;
}

void TDM::dbATAAfterInsert(zdb::DataSet &ds)
{
    // A memorandum is signed by the doorman on duty: with nobody logged in at
    // the console it would be nobody's, and no author could confirm a contest.
    if (LoggedDoormanId.isEmpty()) {
        ds.cancel();
        refuseAloud(kNoDoormanToWrite);
    }
    ds.fieldByName(QStringLiteral("ID_ZODAZADE"))->setAsString(LoggedDoormanId);
    ds.fieldByName(QStringLiteral("ID_ZODAZADE_C"))->setAsString(LoggedDoormanId);
    ds.fieldByName(QStringLiteral("DATA"))->setAsString(zdb::nowText());
}

void TDM::dbATABeforePost(zdb::DataSet &ds)
{
    // Begun by a doorman who has logged out since: it waits, typed, for a
    // doorman's login rather than be saved while nobody is on duty.
    if (ds.state() == zdb::DataSetState::Insert && LoggedDoormanId.isEmpty())
        refuseAloud(kNoDoormanToSave);
}

void TDM::dbVISITANTEAfterInsert(zdb::DataSet &ds)
{
    ds.fieldByName(QStringLiteral("DATA_ALTERADO"))->setAsString(zdb::nowText());
    ds.fieldByName(QStringLiteral("ID_ALTERADO"))->setAsString(LoggedDoormanId);
}

void TDM::dbVISITANTEAfterEdit(zdb::DataSet &ds) { dbVISITANTEAfterInsert(ds); }

bool TDM::showSaveError(const QString &text)
{
    return visitorSaveErrorHook && visitorSaveErrorHook(text);
}

void TDM::saveTogether(std::initializer_list<zdb::DataSet *> datasets, const std::function<void()> &writes)
{
    zdb::Driver &db = dbVISITA->connection()->driver();
    std::vector<zdb::DataSet::Checkpoint> marks;
    for (zdb::DataSet *ds : datasets)
        marks.push_back(ds->checkpoint());
    m_afterCommit.clear();
    const auto undo = [&] {
        db.rollback();
        m_afterCommit.clear();
        std::size_t i = 0;
        for (zdb::DataSet *ds : datasets)
            ds->restore(marks[i++]);
    };
    // The start and the end of the unit are no save of a dataset: no save
    // rule has said their refusal.
    try {
        db.begin();
    } catch (const zdb::DbError &e) {
        showRefusedSave(e);
        throw;
    }
    try {
        writes();
        db.commit();
    } catch (const zdb::DbError &e) {
        if (e.kind() == zdb::DbError::Kind::OutcomeUnknown) {
            m_afterCommit.clear();
            forgetUnconfirmed();
        } else {
            undo();
        }
        if (!e.shown())
            showRefusedSave(e);
        throw;
    } catch (...) {
        undo();
        throw;
    }
    for (const auto &work : std::exchange(m_afterCommit, {}))
        work();
}

void TDM::forgetUnconfirmed()
{
    if (unconfirmedSaveHook)
        unconfirmedSaveHook();
    for (zdb::DataSet *ds : m_components) {
        if (ds->connection() != dbVISITA->connection())
            continue;
        // A view that cannot read the rows now reads them at its next look;
        // what is said about the save must still be said.
        try {
            ds->forgetRows();
        } catch (const std::exception &) {
        }
    }
}

void TDM::dbVISITANTEBeforePost(zdb::DataSet &ds)
{
    // A cleared keyword box is no keyword: kept as "" it would collide, under
    // the unique keyword index, with every other visitor whose box was cleared.
    zdb::Field *keyword = ds.fieldByName(QStringLiteral("PALAVRA"));
    if (!keyword->isNull() && keyword->asString().trimmed().isEmpty())
        keyword->clear();
    if (ds.fieldByName(QStringLiteral("ID_STATUS"))->asString().isEmpty())
        showSaveError(kStatusMissingBeforePost);
}

void TDM::dbVISITANTEPostError(zdb::DataSet &ds, const zdb::DbError &error)
{
    using Kind = zdb::DbError::Kind;
    if (showRefusedSave(error))
        return;
    const bool visitorTable = error.table().isEmpty() || error.table() == QLatin1String("DBVISITANTE");
    QString text = error.message();
    if (error.kind() == Kind::UniqueViolation && visitorTable &&
        (error.column() == QLatin1String("PALAVRA") || error.constraint() == QLatin1String("IX_DBVISITANTE")))
        text = kDuplicateKeyword;
    else if (error.kind() == Kind::NotNullViolation && visitorTable && error.column() == QLatin1String("ID_STATUS") &&
             ds.state() == zdb::DataSetState::Insert)
        text = kStatusMissingOnInsert;
    // A panel nobody sees would tell the user later, out of context: the
    // refusal is said where the doorman is.
    if (!showSaveError(text))
        zui::messageDlg(text, zui::MsgType::Warning, zui::MbOk);
    error.markShown();
}

void TDM::dbVISITAAfterPost(zdb::DataSet &ds)
{
    if (!visitSavedHook)
        return;
    // A visit saved in a unit of writes is saved once the unit is: its shots
    // wait for that, and a rolled-back visit leaves none.
    if (ds.connection()->isOpen() && ds.connection()->driver().inTransaction())
        m_afterCommit.push_back(visitSavedHook);
    else
        visitSavedHook();
}
