#pragma once
// The blue-glass look of the skinned controls, as one style sheet that a
// window sets on itself; skinned buttons and picture panels are the two
// classes below, so that the sheet can tell them from plain ones.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace zui {

QString skinStyleSheet();

class SkinButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// A picture panel: a picture stretched over the panel, on the panel's
// colour, with an optional caption label in its top left corner.
class ImagePanel : public QFrame {
    Q_OBJECT
public:
    explicit ImagePanel(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    void clearPicture() { setPicture(QImage()); }
    const QImage &picture() const { return m_picture; }
    // Loads a picture file; false (and the picture cleared) when it cannot be read.
    bool loadPicture(const QString &path);

    // The caption label, made on first use.
    QLabel *caption();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QLabel *m_caption = nullptr;
};

} // namespace zui
