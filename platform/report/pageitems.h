#pragma once
// A prepared page: the items drawn on it, in millimetres from the top-left
// corner of the paper. Screen, thumbnails, printer and picture export all draw
// from this one list, and the text search reads its text items.
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace zrep {

constexpr double MmPerPoint = 25.4 / 72.0;

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    bool operator==(const FontSpec &) const = default;
};

enum class ItemKind : quint8 { Text = 1, Line, Rectangle, CheckBox, Picture };

struct PageItem {
    ItemKind kind = ItemKind::Text;
    // A line runs from box.topLeft() to box.bottomRight().
    QRectF box;

    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;

    // Background of a text, inside of a rectangle; invalid means none.
    QColor fill;
    // Line, rectangle outline and check box outline; 0 draws no outline.
    double penWidth = 0.35;
    QColor penColor = Qt::black;
    bool checked = false;
    QImage picture;
};

struct ReportPage {
    QSizeF paper{210, 297}; // as the sheet stands: landscape is wider than high
    QList<PageItem> items;

    bool isLandscape() const { return paper.width() > paper.height(); }
};

// Whether one of the page's texts holds the whole of `text`. Without match
// case both sides are compared in upper case by the locale's rules. An empty
// text is never found.
bool pageContainsText(const ReportPage &page, const QString &text, bool matchCase);

PageItem textItem(const QRectF &box, const QString &text, const FontSpec &font,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
PageItem lineItem(const QPointF &from, const QPointF &to, double penWidth, const QColor &color = Qt::black);
PageItem rectangleItem(const QRectF &box, double penWidth, const QColor &fill = QColor());
PageItem checkBoxItem(const QRectF &box, bool checked, double penWidth);
PageItem pictureItem(const QRectF &box, const QImage &picture);

} // namespace zrep
