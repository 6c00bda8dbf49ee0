// The picture programs' one start: the scene named by the first argument
// takes its pictures into the folder named by the second. Run under Xvfb by
// scripts/console-screenshots.sh, camera-screenshots.sh, visit-screenshots.sh
// and installer-screenshots.sh.
//
//   screenshots console|cameras|visits|installer [folder]
#include <QApplication>
#include <QDir>
#include <QMap>
#include <cstdio>

int consoleScene(const QString &out);
int cameraScene(const QString &out);
int visitScene(const QString &out);
int installerScene(const QString &out);

int main(int argc, char *argv[])
{
    using Scene = int (*)(const QString &);
    const QMap<QString, Scene> scenes{{QStringLiteral("console"), consoleScene},
                                      {QStringLiteral("cameras"), cameraScene},
                                      {QStringLiteral("visits"), visitScene},
                                      {QStringLiteral("installer"), installerScene}};
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!scenes.contains(name)) {
        std::fprintf(stderr, "usage: screenshots console|cameras|visits|installer [folder]\n");
        return 2;
    }
    // The camera scenes show the synthetic devices.
    if (name == QLatin1String("cameras") || name == QLatin1String("visits"))
        qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1");
    QApplication app(argc, argv);
    const QString out = app.arguments().value(2, QStringLiteral("screens"));
    QDir().mkpath(out);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        qWarning("not on an X display (%s): pictures may be empty", qPrintable(QGuiApplication::platformName()));
    return scenes.value(name)(out);
}
