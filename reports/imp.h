#pragma once
// The report window: a holder of the desk's five printed layouts (visits by
// visitor, visits by destination, visitors, memoranda and visitor badges),
// made once at start over the data module's report datasets and never shown.
// The register window fills a layout's dataset and asks for its preview.
#include "platform/report/report.h"

#include <QObject>
#include <QString>

class TFrmImp : public QObject {
    Q_OBJECT
public:
    explicit TFrmImp(QObject *parent = nullptr);

    void FormCreate();
    void QRBand7BeforePrint(zrep::Band &band, bool &print);

    // The layout of that name ("QuickRep15", "QuickRep3", "QuickRep1",
    // "QuickRep2", "QuickRep4"); null for any other name.
    zrep::Report *layout(const QString &name) const;
    // Makes the named layout's pages from its dataset as it stands now and
    // gives the page engine holding them; null for an unknown name.
    zrep::TQRPrinter *preparePages(const QString &name);
    // Shows the pages in the desk's preview window while they are made;
    // returns when that window is closed.
    // Returns false for an unknown name.
    bool previewLayout(const QString &name);

    zrep::Report *QuickRep15; // visits by visitor
    zrep::Report *QuickRep3;  // visits by destination
    zrep::Report *QuickRep1;  // visitors
    zrep::Report *QuickRep2;  // memoranda
    zrep::Report *QuickRep4;  // visitor badges

    zrep::GroupBand *QRGroup2 = nullptr, *QRGroup1 = nullptr;
    zrep::Band *QRBand7 = nullptr;
    zrep::Picture *QRImage1 = nullptr, *QRImage2 = nullptr;
    zrep::TextElement *QRLabel57 = nullptr;

private:
    void buildVisitsByVisitor();
    void buildVisitsByDestination();
    void buildVisitors();
    void buildMemoranda();
    void buildBadges();
};

extern TFrmImp *FrmImp;
