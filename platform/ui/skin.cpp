/*
 * Gives the skinned look in two parts: one style sheet for a window to set on itself, and a
 * picture panel that paints its own picture. The sheet styles the menus, group boxes, tabs and
 * headers of stock Qt widgets, and picks out SkinButton and ImagePanel by their class names. The
 * panel keeps one image, repaints when it changes, stretches it over its contents, and makes its
 * caption label only when first asked for it.
 */
#include "platform/ui/skin.h"

#include <QImageReader>
#include <QPainter>

namespace zui {

// The sheet selects SkinButton and ImagePanel as "zui--SkinButton" and "zui--ImagePanel" because
// Qt style sheets write a namespace's "::" as "--". For that to work the classes need Q_OBJECT,
// which they have. The button gradients put two stops close together at 0.45 and 0.5, which draws
// a sharp band across the middle of each button. The tab pane's "top: -1px" pulls the pane up over
// the bottom border of the tab bar.
QString skinStyleSheet()
{
    // Blue glass: silver bars, light grey forms, glassy blue buttons.
    return QStringLiteral(R"(
QMainWindow, QDialog { background-color: #E7E7E7; }
QMenuBar { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F4F4F4, stop:1 #C0C0C0);
           border-bottom: 1px solid #8C8C8C; }
QMenuBar::item { padding: 2px 10px; background: transparent; color: #000000; }
QMenuBar::item:selected { background-color: #C9DDF6; border: 1px solid #4A7EBB; }
QMenuBar::item:disabled { color: #8C8C8C; }
QMenu { background-color: #F7F7F7; border: 1px solid #6C8CB4; }
QMenu::item { padding: 4px 24px 4px 20px; }
QMenu::item:selected { background-color: #C9DDF6; color: #000000; }
QMenu::item:disabled { color: #8C8C8C; }
QGroupBox { border: 1px solid #7F9DB9; border-radius: 3px; margin-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #0B2A5C; font-weight: bold; }
zui--SkinButton { color: #0B2A5C; font-weight: bold; border: 1px solid #3F6BA3; border-radius: 4px;
                  background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F5FAFF, stop:0.45 #D4E5FA,
                                                    stop:0.5 #B5D0F2, stop:1 #DCEBFC);
                  padding: 3px 4px; }
zui--SkinButton:hover { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:0.45 #E2EEFC,
                                                          stop:0.5 #C6DCF7, stop:1 #EAF3FD); }
zui--SkinButton:pressed { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #A9C6EC, stop:1 #D4E5FA); }
zui--SkinButton:disabled { color: #8C8C8C; border-color: #A0A0A0; }
zui--ImagePanel { border: 1px solid #7F9DB9; }
QTabWidget::pane { border: 1px solid #7F9DB9; top: -1px; background-color: #E7E7E7; }
QTabBar::tab { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F5FAFF, stop:1 #C9DDF6);
               border: 1px solid #7F9DB9; padding: 3px 10px; margin-right: 1px; }
QTabBar::tab:selected { background-color: #FFFFFF; border-bottom-color: #FFFFFF; font-weight: bold; }
QHeaderView::section { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F5FAFF, stop:1 #C9DDF6);
                       border: 0px; border-right: 1px solid #7F9DB9; border-bottom: 1px solid #7F9DB9; padding: 1px 2px; }
QTableView { gridline-color: #C0C0C0; background-color: #FFFFFF; }
)");
}

ImagePanel::ImagePanel(QWidget *parent) : QFrame(parent)
{
    // Without auto-fill the palette colour set below would never be painted, and the parent would
    // show through wherever there is no picture.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // silver
    setPalette(p);
}

void ImagePanel::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

// Any read failure leaves a null image, which setPicture stores, so a failed load also clears the
// previous picture.
bool ImagePanel::loadPicture(const QString &path)
{
    QImageReader reader(path);
    // Turns the picture upright according to the orientation stored in the file, before it is
    // stretched over the panel.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    setPicture(img);
    return !img.isNull();
}

QLabel *ImagePanel::caption()
{
    if (!m_caption) {
        // Created only on the first call and parented to the panel; every later call gives back
        // the same label.
        m_caption = new QLabel(this);
        // Mouse clicks go through the caption to the panel beneath it.
        m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_caption->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold; background: transparent;"));
        m_caption->move(3, 2);
        // A child made after its parent is already on screen stays hidden until it is shown
        // itself.
        m_caption->show();
    }
    return m_caption;
}

void ImagePanel::paintEvent(QPaintEvent *event)
{
    // The frame is drawn first, then the picture is drawn over contentsRect() only, so the frame
    // border stays visible around it.
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to the contents rectangle with no regard to aspect ratio. For example, a 400x300
    // picture in a 200x200 contents area comes out squeezed sideways.
    p.drawImage(contentsRect(), m_picture);
}

} // namespace zui
