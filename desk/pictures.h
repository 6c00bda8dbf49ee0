#pragma once
// Picture panels that fall back on the configuration's main picture: a
// photo shows when its file can be read, else the main picture, else
// nothing. The console's photos and the register window's portrait follow it.
#include <QString>

namespace zui {
class ImagePanel;
}

namespace desk {

void showPictureFile(zui::ImagePanel *panel, const QString &path);

} // namespace desk
