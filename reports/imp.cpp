/*
 * Holds five report layouts, each owned by this object, and finds one by object name to prepare
 * its pages or show its preview. The constructor names the layouts, makes every preview open
 * maximized and not on top, builds each layout, then loads the logo.
 */
#include "reports/imp.h"

#include "data/dms.h"

TFrmImp *FrmImp = nullptr;

TFrmImp::TFrmImp(QObject *parent)
    : QObject(parent), QuickRep15(new zrep::Report(this)), QuickRep3(new zrep::Report(this)),
      QuickRep1(new zrep::Report(this)), QuickRep2(new zrep::Report(this)), QuickRep4(new zrep::Report(this))
{
    setObjectName(QStringLiteral("FrmImp"));
    QuickRep15->setObjectName(QStringLiteral("QuickRep15"));
    QuickRep3->setObjectName(QStringLiteral("QuickRep3"));
    QuickRep1->setObjectName(QStringLiteral("QuickRep1"));
    QuickRep2->setObjectName(QStringLiteral("QuickRep2"));
    QuickRep4->setObjectName(QStringLiteral("QuickRep4"));
    for (zrep::Report *r : {QuickRep15, QuickRep3, QuickRep1, QuickRep2, QuickRep4}) {
        r->previewSettings.stayOnTop = false;
        r->previewSettings.initialState = Qt::WindowMaximized;
    }
    buildVisitsByVisitor();
    buildVisitsByDestination();
    buildVisitors();
    buildMemoranda();
    buildBadges();
    FormCreate();
}

void TFrmImp::FormCreate()
{
    // The logo is read once per run: a new main picture shows from the next start.
    const QString mainPicture = DM && DM->dbCFG->active() && !DM->dbCFG->isEmpty()
                                    ? DM->dbCFG->fieldByName(QStringLiteral("LOCAL_PRINCIPAL"))->asString()
                                    : QString();
    // No config row, an empty path or a file that fails to load leaves an empty image.
    if (mainPicture.isEmpty() || !QRImage1->loadFromFile(mainPicture))
        QRImage1->image = QImage();
}

zrep::Report *TFrmImp::layout(const QString &name) const
{
    // Found by object name, so a caller's name must match one set in the constructor; any other
    // name gives null.
    for (zrep::Report *r : {QuickRep15, QuickRep3, QuickRep1, QuickRep2, QuickRep4})
        if (r->objectName() == name)
            return r;
    return nullptr;
}

zrep::TQRPrinter *TFrmImp::preparePages(const QString &name)
{
    zrep::Report *report = layout(name);
    if (!report)
        return nullptr;
    // The pages are prepared before the printer holding them is handed back.
    report->prepare();
    return report->qrPrinter();
}

bool TFrmImp::previewLayout(const QString &name)
{
    zrep::Report *report = layout(name);
    // False tells the caller the name matched no layout.
    if (!report)
        return false;
    report->preview();
    return true;
}
