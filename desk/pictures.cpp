#include "desk/pictures.h"
#include "data/dms.h"
#include "platform/ui/skin.h"

#include <QFileInfo>

namespace desk {

void showPictureFile(zui::ImagePanel *panel, const QString &path)
{
    if (QFileInfo(path).isFile() && panel->loadPicture(path))
        return;
    // A photo that cannot be read is treated as a missing one.
    const QString main = DM->dbCFG->active()
                             ? DM->dbCFG->fieldByName(QStringLiteral("LOCAL_PRINCIPAL"))->asString()
                             : QString();
    if (!main.isEmpty() && QFileInfo(main).isFile() && panel->loadPicture(main))
        return;
    panel->clearPicture();
}

} // namespace desk
