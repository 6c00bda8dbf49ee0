// The server box: filled from the cluster lister, then the embedded engine.
#include "installer/uprincipal.h"
#include "installer/capture.h"
#include "installer/serverlist.h"

using namespace morvante;

void TFrmCriaBanco::Label6Click()
{
    TWaitCursor wait(Button3);
    ComboBox1->clear();
    const QString output = RunAndCaptureOutput(SqlProgramDir + QLatin1String(kListingTool));
    // A click on the link while the lister runs starts a nested listing that
    // fills the box first; this one then fills it again, whole.
    ComboBox1->clear();
    ComboBox1->addItems(ServerEntries(clusterListing(output)));
    ComboBox1->addItem(QLatin1String(kSqliteEntry));
    ComboBox1->setCurrentIndex(0);
}
