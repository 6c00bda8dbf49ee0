/*
 * Builds the frameless splash window. It draws a generated picture, cuts the window to that
 * picture's non-black pixels, and keeps a status line on top that is always visible. splashStatus
 * passes each start-up message first to an optional listener, then to the splash window if there
 * is one. Both methods repaint at once, because start-up runs before any event loop could paint.
 */
#include "data/splash.h"
#include "platform/ui/screenplace.h"

#include <QBitmap>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TFrmSplash *FrmSplash = nullptr;

namespace {
// Empty until setSplashStatusListener is called; an empty function is skipped.
std::function<void(const QString &)> g_listener;
}

void setSplashStatusListener(std::function<void(const QString &)> listener) { g_listener = std::move(listener); }

// Works with or without a window, so the installer or tests can report status without a splash.
void splashStatus(const QString &text)
{
    if (g_listener)
        g_listener(text);
    if (FrmSplash)
        FrmSplash->setStatus(text);
}

TFrmSplash::TFrmSplash(Design design, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("FrmSplash"));
    const bool desk = design == Design::Desk;
    // The installer's height is its 480-pixel picture plus the status line: the label starts at
    // row 479 and is 24 pixels high, so 479 + 24 = 503.
    const QSize client = desk ? QSize(800, 600) : QSize(640, 503);
    setFixedSize(client);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap pic = artwork(design);
    if (desk) {
        Image1->setGeometry(0, 0, 800, 600);
    } else {
        // Centred and not scaled: a larger picture is cut at the edges.
        Image1->setGeometry(0, 0, 640, 480);
    }
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(pic);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(21);
    Label1->setFont(f);
    Label1->setAlignment(Qt::AlignCenter);
    if (desk) {
        Label1->setGeometry(0, client.height() - 24, client.width(), 24);
        Label1->setAttribute(Qt::WA_TranslucentBackground);
        Label1->setStyleSheet(QStringLiteral("color: blue; background: transparent;"));
        Label1->setText(QStringLiteral("Aguarde!"));
    } else {
        Label1->setGeometry(0, 479, 640, 24);
        Label1->setAutoFillBackground(true);
        Label1->setStyleSheet(QStringLiteral("color: red; background: white;"));
        Label1->setText(QStringLiteral("Aguarde..."));
    }

    // Black is the transparent colour: the desktop shows through black pixels.
    QPixmap shown(client);
    shown.fill(Qt::black);
    {
        QPainter p(&shown);
        const QRect target = Image1->geometry();
        // Takes the centre of the artwork. The installer's 802x600 picture in its 640x480 area
        // gives the source (81, 60, 640, 480). The desk's 800x600 matches its area, giving (0, 0).
        const QRect src((pic.width() - target.width()) / 2, (pic.height() - target.height()) / 2,
                        target.width(), target.height());
        p.drawPixmap(target, pic, src);
        if (!desk)
            p.fillRect(Label1->geometry(), Qt::white);
    }
    // The artwork is black outside its rounded card, so the window takes the card's rounded shape.
    // Any black pixel inside the picture would also become a hole.
    QBitmap mask = shown.createMaskFromColor(Qt::black, Qt::MaskInColor);
    // The status line is always visible, whatever lies under it.
    {
        QPainter mp(&mask);
        // color1 marks a pixel as shown in the mask, whatever the picture has there.
        mp.fillRect(Label1->geometry(), Qt::color1);
    }
    setMask(mask);

    zui::placeOnScreen(this);
}

void TFrmSplash::setStatus(const QString &text)
{
    Label1->setText(text);
    // Repaints at once rather than waiting for the update queue, since no event loop may be
    // running yet.
    repaint();
    Label1->repaint();
}

QString TFrmSplash::status() const { return Label1->text(); }

QPixmap TFrmSplash::artwork(Design design)
{
    const bool desk = design == Design::Desk;
    // The installer's picture is 802 wide but shown at 640, so only its centre appears.
    const QSize size = desk ? QSize(800, 600) : QSize(802, 600);
    QPixmap pm(size);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The card is inset by 2 pixels with 36-pixel corners; everything outside it stays black and
    // is masked away.
    card.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2, 2, -2, -2), 36, 36);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xdd, 0xe9, 0xf8));
    g.setColorAt(0.55, QColor(0x7f, 0xa7, 0xdc));
    g.setColorAt(1, QColor(0x1c, 0x4e, 0x9a));
    p.fillPath(card, g);
    p.setPen(QColor(0x0b, 0x2a, 0x5c));
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(72);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 170, size.width(), 100), Qt::AlignCenter, QStringLiteral("ZELMORA"));
    QFont sub(QStringLiteral("Arial"));
    sub.setPixelSize(30);
    p.setFont(sub);
    p.drawText(QRect(0, 270, size.width(), 50), Qt::AlignCenter,
               desk ? QStringLiteral("Controle de Acesso") : QStringLiteral("Instalação do Banco de Dados"));
    return pm;
}
