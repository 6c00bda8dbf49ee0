// Creation of the minutes window, the button rule, the navigator's
// after-click and the grid painting.
#include "minutes/memorando.h"
#include "data/dms.h"
#include "desk/gridpaint.h"
#include "minutes/memorandorules.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"

#include <QPointer>


TFrmAta *FrmAta = nullptr;

TFrmAta::TFrmAta(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmAta"));
    setWindowTitle(QStringLiteral("Memorando (ATA Eletrônica)"));
    setStyleSheet(zui::skinStyleSheet());
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE7, 0xE7, 0xE7));
    setPalette(p);
    setAutoFillBackground(true);

    buildMemorandumPanel();
    buildContestArea();
    buildConfirmArea();
    buildLoginBoxes();
    connectHandlers();

    setMinimumSize(270, 50);
    setMaximumSize(1680, 1016);
    resize(1034, 785);
    pinToEdges();
    // Centred on the screen's available area, made smaller where the screen
    // is smaller than the window.
    zui::placeOnScreen(this);
}

void TFrmAta::pinToEdges()
{
    m_anchors = new zui::Anchors(this, QSize(1034, 785));
    // The grid takes what the window gives; the right-hand column keeps to
    // the right edge, and the memorandum's text gives up the height the
    // window lacks, so the contest and the confirmation below it stay whole.
    m_anchors->pin(DBGrid1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    m_anchors->pin(Panel3, Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    m_anchors->pin(DBMemo1, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);
    for (QWidget *w : std::initializer_list<QWidget *>{DBNavigator1, suiButton1, Panel1, suiButton3, Panel5})
        m_anchors->pin(w, Qt::RightEdge | Qt::BottomEdge);
}

void TFrmAta::connectHandlers()
{
    auto on = [this](QAbstractButton *b, void (TFrmAta::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { zui::guard([&] { (this->*handler)(); }); });
    };
    on(suiButton1, &TFrmAta::suiButton1Click);
    on(suiButton2, &TFrmAta::suiButton2Click);
    on(Button1, &TFrmAta::Button1Click);
    on(suiButton3, &TFrmAta::suiButton3Click);
    on(suiButton4, &TFrmAta::suiButton4Click);
    on(Button2, &TFrmAta::Button2Click);
    zui::onKeyPress(Edit2, [this](QChar c) { zui::guard([&] { Edit2KeyPress(c); }); });
    zui::onKeyPress(Edit4, [this](QChar c) { zui::guard([&] { Edit4KeyPress(c); }); });
    connect(DBEdit1, &QLineEdit::textChanged, this, [this] { zui::guard([this] { DBEdit1Change(); }); });
    DBNavigator1->onClick = [this](zui::NavButton b) { DBNavigator1Click(b); };
    // The other refusals of a save are said by the data module.
    DM->dbATA->onPostError = [this, said = DM->dbATA->onPostError, window = QPointer<TFrmAta>(this)](
                                 zdb::DataSet &ds, const zdb::DbError &e) {
        if (window && e.kind() == zdb::DbError::Kind::ChangedElsewhere) {
            e.markShown();
            changedElsewhere(ds);
        } else if (said) {
            said(ds, e);
        }
    };
    DBGrid1->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid1DrawColumnCell(cell); });
}

void TFrmAta::showEvent(QShowEvent *event)
{
    // The buttons fit the memorandum on view from the first showing on, not
    // only once another memorandum has come into view.
    zui::guard([this] { DBEdit1Change(); });
    QWidget::showEvent(event);
}

void TFrmAta::DBEdit1Change()
{
    zdb::DataSet *ds = DM->dbATA;
    minutes::MemorandumView m;
    m.onRow = ds->active() && ds->currentDisplayRow() >= 0;
    if (m.onRow) {
        m.contested = ds->fieldByName(QStringLiteral("CONSTESTA"))->asBoolean();
        m.contestMoment = !ds->fieldByName(QStringLiteral("DATA_C"))->asString().isEmpty();
        m.confirmed = ds->fieldByName(QStringLiteral("CONFIRMADO"))->asBoolean();
    }
    const minutes::Buttons b = minutes::buttonsFor(m);
    suiButton1->setVisible(b.contest);
    suiButton3->setVisible(b.confirm);
    // Leaving a memorandum through the grid saves it without the navigator;
    // its panels close with it, or their text boxes would write into the
    // saved memorandum that comes into view instead.
    if (ds->active() && ds->state() == zdb::DataSetState::Browse) {
        Panel3->setEnabled(false);
        Panel1->setEnabled(false);
        Panel5->setEnabled(false);
    }
}

void TFrmAta::DBNavigator1Click(zui::NavButton button)
{
    switch (button) {
    case zui::NavButton::Insert:
        Panel3->setEnabled(true);
        break;
    case zui::NavButton::Post:
    case zui::NavButton::Cancel:
        Panel3->setEnabled(false);
        Panel1->setEnabled(false);
        Panel5->setEnabled(false);
        DM->dbATA->requery();
        DM->dbATA->last();
        break;
    default:
        return;
    }
    // The ID box does not change when the memorandum on view keeps its
    // number (a first one being written, the only one saved again), yet its
    // state did.
    DBEdit1Change();
}

void TFrmAta::DBGrid1DrawColumnCell(const zui::GridCell &cell) { desk::commonPaint(cell); }
