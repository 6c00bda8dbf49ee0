// Entry of a visitor: the 30-day rule, the pending visit and the forecast
// panel with its forecast, destination and badge.
#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "desk/visitroad.h"
#include "platform/db/dataset.h"
#include "platform/db/moment.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/statuslight.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

const QString kStaleRegister =
    QStringLiteral("O cadastro deste visitante esta a mais de 30 dias sem atualização!\rDeseja atualizar o cadastro?");
const QString kNoDestination = QStringLiteral("Não possui destino cadastrado!\rSerá exibido todos os destinos!");
const QString kNoDestinationChosen =
    QStringLiteral("Nenhum destino foi escolhido!\rCadastre o destino do visitante em Cadastro > \"Cadastrar Destino do "
                   "Visitante\" ou escolha um na lista e confirme novamente.");
const QString kBadgeInUse =
    QStringLiteral("O crachá já esta em uso por outro visitante!\r \rDeseja continuar sem informar o crachá?");

// The destination ids of a visitor, as whole numbers; anything else in the
// list is left out, so that no text of the register reaches the statement.
QStringList destinationIds(const QString &list)
{
    QStringList ids;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(id);
    }
    return ids;
}

QVariant integerOrNull(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok ? QVariant(v) : QVariant();
}

// Drops the characters that a handler refuses before the box sees them.
class KeyFilter : public QObject {
public:
    KeyFilter(QWidget *box, std::function<bool(QChar)> keep) : QObject(box), m_keep(std::move(keep))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace)
            return !m_keep(QChar(8));
        const QString text = key->text();
        // Keys that type nothing (arrows, Ctrl+ keys of the window) go on.
        if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier))
            return false;
        return !m_keep(text.at(0));
    }

private:
    std::function<bool(QChar)> m_keep;
};

} // namespace

void TFrmPrincipal::connectCheckIn()
{
    auto click = [this](QAbstractButton *b, void (TFrmPrincipal::*handler)()) {
        zui::connectGuarded(b, &QAbstractButton::clicked, this, handler);
    };
    click(suiButton9, &TFrmPrincipal::suiButton9Click);
    click(Button1, &TFrmPrincipal::Button1Click);
    click(Button2, &TFrmPrincipal::Button2Click);
    click(Button3, &TFrmPrincipal::Button3Click);
    click(Button4, &TFrmPrincipal::Button4Click);
    click(Button5, &TFrmPrincipal::Button5Click);
    click(Button11, &TFrmPrincipal::Button11Click);
    click(Button10, &TFrmPrincipal::Button10Click);
    click(Button9, &TFrmPrincipal::Button9Click);
    click(Button19, &TFrmPrincipal::Button19Click);
    click(Button18, &TFrmPrincipal::Button18Click);
    click(Button8, &TFrmPrincipal::Button8Click);
    click(Button7, &TFrmPrincipal::Button7Click);
    click(Button6, &TFrmPrincipal::Button6Click);
    click(Button12, &TFrmPrincipal::Button12Click);
    click(Button13, &TFrmPrincipal::Button13Click);
    click(RadioGroup2Autorizados, &TFrmPrincipal::RadioGroup2Click);
    click(RadioGroup2Todos, &TFrmPrincipal::RadioGroup2Click);
    // Typing can put only digits in the box; a paste of anything else is refused whole.
    Edit11->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit11));
    new KeyFilter(Edit11, [this](QChar c) {
        bool keep = true;
        zui::guard([&] { keep = Edit11KeyPress(c); });
        return keep;
    });
    zui::connectGuarded(Edit11, &QLineEdit::textChanged, this, &TFrmPrincipal::Edit11Change);
    zui::connectGuarded(DBEdit6, &QLineEdit::textChanged, this, &TFrmPrincipal::DBEdit6Change);
    // A confirmation the server could not confirm or deny has dropped its
    // pending visit: the panel goes with it, so that nothing saves it twice.
    DM->unconfirmedSaveHook = [self = QPointer<TFrmPrincipal>(this)] {
        if (self)
            self->Panel6->hide();
    };
}

void TFrmPrincipal::suiButton9Click()
{
    // Without a doorman and a place the visit would have neither and the
    // lists, which join both, would never show it.
    if (LoggedDoormanId.isEmpty() || CurrentLocationId.isEmpty())
        return;
    if (!visitorRowFree())
        return;
    zdb::Query *filtro = DM->dbFILTRO;
    const bool selected = !DBEdit1->text().isEmpty();
    bool stale = true;
    if (selected) {
        zdb::Field *changed = filtro->fieldByName(QStringLiteral("DATA_ALTERADO"));
        if (!changed->isNull()) {
            QDateTime now = zdb::currentDateTime();
            now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
            stale = !(changed->asDateTime() > now.addDays(-30));
        }
    }
    if (stale && zui::messageDlg(kStaleRegister, zui::MsgType::Confirmation, zui::MbYes | zui::MbNo) == zui::MbYes) {
        Visitante1Click();
        return;
    }
    if (!selected)
        return;
    // A new entry saves the pending visit as it stands: with the destination
    // on view in its list, and not at all without one, or no list would show
    // it and no exit would reach it.
    if (DM->dbVISITA->state() == zdb::DataSetState::Insert) {
        if (!destinationChosen())
            return;
        DM->dbVISITA->fieldByName(QStringLiteral("ID_DESTINO"))->setValue(integerOrNull(DBEdit6->text()));
        DM->saveTogether({DM->dbVISITA}, [] {
            desk::requireVisitRegisters();
            DM->dbVISITA->post();
        });
    }

    desk::openVisit(filtro->fieldByName(QStringLiteral("ID_VISITANTE"))->value(), integerOrNull(CurrentLocationId),
                    integerOrNull(LoggedDoormanId));

    Panel6->show();
    Panel6->raise();
    Button19Click();
    buildDestinations(!filtro->fieldByName(QStringLiteral("AP_VISITA"))->asString().isEmpty());
    DM->dbDESTINOS->open();
    Edit11->setFocus();
}

void TFrmPrincipal::buildDestinations(bool authorised)
{
    zdb::Query *q = DM->dbDESTINOS;
    q->close();
    q->sql().clear();
    q->sql() << QStringLiteral(" SELECT * FROM dbDESTINO ");
    if (authorised) {
        const QStringList ids = destinationIds(DM->dbFILTRO->fieldByName(QStringLiteral("AP_VISITA"))->asString());
        // NULL matches nothing: a list without one whole number lists no destination.
        q->sql() << QStringLiteral(" WHERE ID_DESTINO IN (") +
                        (ids.isEmpty() ? QStringLiteral("NULL") : ids.join(QStringLiteral(", "))) +
                        QStringLiteral(") ");
    }
    q->sql() << QStringLiteral(" ORDER BY ID_DESTINO ");
}

void TFrmPrincipal::setForecast(int seconds)
{
    QDateTime now = zdb::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QDateTime at = now.addSecs(seconds);
    Panel8->setText(at.time() == QTime(0, 0) ? at.toString(QStringLiteral("dd/MM/yyyy")) : zdb::dateTimeText(at));
}

void TFrmPrincipal::Button1Click() { setForecast(15 * 60); }
void TFrmPrincipal::Button2Click() { setForecast(30 * 60); }
void TFrmPrincipal::Button3Click() { setForecast(1 * 3600); }
void TFrmPrincipal::Button4Click() { setForecast(2 * 3600); }
void TFrmPrincipal::Button5Click() { setForecast(3 * 3600); }
void TFrmPrincipal::Button11Click() { setForecast(4 * 3600); }
void TFrmPrincipal::Button10Click() { setForecast(5 * 3600); }
void TFrmPrincipal::Button9Click() { setForecast(6 * 3600); }
void TFrmPrincipal::Button19Click() { setForecast(8 * 3600); }
void TFrmPrincipal::Button18Click() { setForecast(10 * 3600); }
void TFrmPrincipal::Button8Click() { setForecast(12 * 3600); }
// A day less one second: a time of day cannot hold 24 hours.
void TFrmPrincipal::Button7Click() { setForecast(24 * 3600 - 1); }

void TFrmPrincipal::Edit11Change()
{
    const QString text = Edit11->text();
    // No visitor can hold a number outside the badge range: it is refused at the confirmation.
    if (text.isEmpty() || !kBadgeRange.holds(text)) {
        Led->setLit(false);
        return;
    }
    // What the light showed was for another number: until this one is read
    // it shows nothing, and a read that fails is said and leaves it so.
    Led->setUnknown();
    readForUser(
        *DM->dbCHECK, [&] { desk::openBadgeCheck(integerOrNull(text)); },
        QStringLiteral("não conseguiu verificar se o crachá está em uso"),
        QStringLiteral("A luz do crachá fica apagada"), QStringLiteral("digite o número novamente."));
    Led->setLit(DM->dbCHECK->isEmpty());
}

bool TFrmPrincipal::Edit11KeyPress(QChar key)
{
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(8);
}

void TFrmPrincipal::RadioGroup2Click()
{
    DM->dbDESTINOS->close();
    if (DM->dbFILTRO->fieldByName(QStringLiteral("AP_VISITA"))->asString().isEmpty()) {
        RadioGroup2Todos->setChecked(true);
        zui::messageDlg(kNoDestination, zui::MsgType::Warning, zui::MbOk);
        buildDestinations(false);
    } else {
        buildDestinations(RadioGroup2Autorizados->isChecked());
    }
    DM->dbDESTINOS->open();
}

void TFrmPrincipal::DBEdit6Change()
{
    Button6->show();
    Button12->show();
}

bool TFrmPrincipal::destinationChosen()
{
    if (!DBEdit6->text().isEmpty())
        return true;
    zui::messageDlg(kNoDestinationChosen, zui::MsgType::Warning, zui::MbOk);
    return false;
}

bool TFrmPrincipal::badgeQuestionSaysGoOn(bool *withoutBadge)
{
    *withoutBadge = false;
    if (!Edit11->text().isEmpty() && !kBadgeRange.holds(Edit11->text())) {
        zui::messageDlg(zdb::outOfRangeRefusal(QStringLiteral("Número do Crachá"), kBadgeRange), zui::MsgType::Warning,
                        zui::MbOk);
        return false;
    }
    // A light that read nothing leaves the question to the unit, which reads the badge.
    if (Led->lit() || !Led->known() || Edit11->text().isEmpty())
        return true;
    if (zui::messageDlg(kBadgeInUse, zui::MsgType::Confirmation, zui::MbYes | zui::MbNo) != zui::MbYes)
        return false;
    *withoutBadge = true;
    return true;
}

namespace {
// The badge of a confirmation given to another visitor since it was checked.
struct BadgeGivenMeanwhile {};
} // namespace

bool TFrmPrincipal::saveConfirmation(std::initializer_list<zdb::DataSet *> order, bool *withoutBadge,
                                     const std::function<void(bool withoutBadge)> &writes)
{
    for (;;) {
        try {
            DM->saveTogether(order, [&] {
                const QVariant badge = integerOrNull(Edit11->text());
                if (!*withoutBadge && !badge.isNull() && desk::badgeInUseWithinUnit(badge))
                    throw BadgeGivenMeanwhile{};
                writes(*withoutBadge);
            });
            return true;
        } catch (const BadgeGivenMeanwhile &) {
            Led->setLit(false);
            if (zui::messageDlg(kBadgeInUse, zui::MsgType::Confirmation, zui::MbYes | zui::MbNo) != zui::MbYes)
                return false;
            *withoutBadge = true;
        }
    }
}

void TFrmPrincipal::writeBadge(const QVariant &visitorId, const QString &badge)
{
    zdb::Table *v = DM->dbVISITANTE;
    // The visitor may have been registered at another desk after the table was read.
    if (!v->readAndLocate(visitorId))
        throw std::runtime_error("visitor row not found");
    v->edit();
    v->fieldByName(QStringLiteral("CRACHA"))->setValue(integerOrNull(badge));
    v->post();
}

void TFrmPrincipal::backToVisitor(const QVariant &visitorId)
{
    DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitorId);
    DM->dbVISITANTE->readAndLocate(visitorId);
}

void TFrmPrincipal::Button6Click()
{
    if (!visitorRowFree())
        return;
    if (!destinationChosen())
        return;
    bool withoutBadge = false;
    if (!badgeQuestionSaysGoOn(&withoutBadge))
        return;
    zdb::Table *visit = DM->dbVISITA;
    visit->fieldByName(QStringLiteral("SAIDA_P"))->setAsString(Panel8->text());
    visit->fieldByName(QStringLiteral("ID_DESTINO"))->setValue(integerOrNull(DBEdit6->text()));
    // A badge handed over without its visit would stay with the visitor for good.
    if (!saveConfirmation({DM->dbVISITANTE, visit}, &withoutBadge, [&](bool noBadge) {
            desk::requireVisitRegisters();
            if (!noBadge)
                writeBadge(visit->fieldByName(QStringLiteral("ID_VISITANTE"))->value(), Edit11->text());
            visit->post();
        }))
        return;
    Panel6->hide();
    Edit11->clear();
    const QVariant selected = DM->dbFILTRO->fieldByName(QStringLiteral("ID_VISITANTE"))->value();
    for (zdb::DataSet *ds : std::initializer_list<zdb::DataSet *>{DM->dbVISITAS, DM->dbVISITANTE, DM->dbNOLOCAL,
                                                                   DM->dbULTIMAS, DM->dbFILTRO})
        ds->requery();
    backToVisitor(selected);
}

void TFrmPrincipal::Button12Click()
{
    if (!visitorRowFree())
        return;
    if (!destinationChosen())
        return;
    bool withoutBadge = false;
    if (!badgeQuestionSaysGoOn(&withoutBadge))
        return;
    zdb::Table *visit = DM->dbVISITA;
    visit->fieldByName(QStringLiteral("ID_DESTINO"))->setValue(integerOrNull(DBEdit6->text()));
    const QVariant visitor = visit->fieldByName(QStringLiteral("ID_VISITANTE"))->value();
    if (!saveConfirmation({visit, DM->dbVISITANTE}, &withoutBadge, [&](bool noBadge) {
            desk::requireVisitRegisters();
            visit->post();
            if (!noBadge)
                writeBadge(visitor, Edit11->text());
        }))
        return;
    if (!withoutBadge)
        DM->dbFILTRO->refresh();
    Panel6->hide();
    for (zdb::DataSet *ds : std::initializer_list<zdb::DataSet *>{DM->dbVISITA, DM->dbVISITAS, DM->dbNOLOCAL})
        ds->requery();
    readPeriodListAgain({});
    Edit11->clear();
}

void TFrmPrincipal::Button13Click()
{
    Panel6->hide();
    DM->dbVISITA->cancel();
}
