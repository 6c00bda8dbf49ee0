#pragma once
// The splash window shared by the desk and its installer: one picture and one
// status line, painted at once whenever the status changes (start-up runs
// before the event loop, so nothing else would paint it).
#include <QLabel>
#include <QWidget>
#include <functional>

class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    enum class Design { Desk, Installer };

    explicit TFrmSplash(Design design, QWidget *parent = nullptr);

    // Puts the text on the status line and repaints the window at once.
    void setStatus(const QString &text);
    QString status() const;

    QLabel *Image1;
    QLabel *Label1;

private:
    static QPixmap artwork(Design design);
};

// The one splash window of the running program (null when none).
extern TFrmSplash *FrmSplash;

// "Status" of the start-up: writes on FrmSplash when there is one.
void splashStatus(const QString &text);
// Told of every status text (tests and logs follow the start-up with it).
void setSplashStatusListener(std::function<void(const QString &)> listener);
