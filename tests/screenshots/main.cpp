// The picture programs' one start: the scene named by the first argument
// takes its pictures into the folder named by the second. Run under Xvfb by
// scripts/*-screenshots.sh.
//
//   screenshots SCENE [folder] [--no-screens]
//
// --no-screens: the reports scene writes its PDF files and stops before the
// page viewer.
#include "platform/ui/translations.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

int consoleScene(const QString &out);
int gridScene(const QString &out);
int cameraScene(const QString &out);
int visitScene(const QString &out);
int installerScene(const QString &out);
int registerScene(const QString &out);
int cameraSettingsScene(const QString &out);
int minutesScene(const QString &out);
int reportLayoutScene(const QString &out);
int previewScene(const QString &out);
int reportPageScene(const QString &out);

namespace {

struct Scene {
    int (*run)(const QString &);
    bool syntheticCameras = false; // the scene shows the synthetic devices
    bool scratchHome = false;      // the scene makes folders in the home it is given
};

} // namespace

int main(int argc, char *argv[])
{
    const QMap<QString, Scene> scenes{{QStringLiteral("console"), {consoleScene}},
                                      {QStringLiteral("grids"), {gridScene}},
                                      {QStringLiteral("cameras"), {cameraScene, true}},
                                      {QStringLiteral("visits"), {visitScene, true}},
                                      {QStringLiteral("installer"), {installerScene}},
                                      {QStringLiteral("registers"), {registerScene, true}},
                                      {QStringLiteral("camera-settings"), {cameraSettingsScene, true}},
                                      {QStringLiteral("minutes"), {minutesScene}},
                                      {QStringLiteral("reports"), {reportLayoutScene}},
                                      {QStringLiteral("preview"), {previewScene, false, true}},
                                      {QStringLiteral("report-page"), {reportPageScene}}};
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!scenes.contains(name)) {
        std::fprintf(stderr, "usage: screenshots %s [folder] [--no-screens]\n",
                     qPrintable(scenes.keys().join(QLatin1Char('|'))));
        return 2;
    }
    const Scene scene = scenes.value(name);
    if (scene.syntheticCameras)
        qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1");
    // Set before the application starts, so that nothing has read the real home yet.
    std::optional<QTemporaryDir> home;
    if (scene.scratchHome) {
        home.emplace();
        qputenv("HOME", home->path().toLocal8Bit());
    }
    QApplication app(argc, argv);
    // As both programs do at start: Qt's own dialogs in Portuguese.
    zui::installQtTranslations();
    QStringList folder = app.arguments().mid(2);
    // Options ("--no-screens", "--company=...") are each scene's to read.
    folder.removeIf([](const QString &argument) { return argument.startsWith(QLatin1String("--")); });
    const QString out = folder.value(0, QStringLiteral("screens"));
    QDir().mkpath(out);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        qWarning("not on an X display (%s): pictures may be empty", qPrintable(QGuiApplication::platformName()));
    return scene.run(out);
}
