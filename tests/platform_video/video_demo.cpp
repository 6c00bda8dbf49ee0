// Shows synthetic cameras running: two webcams, a failing device, a card's
// master with its mosaic and four slaves. With --grab FILE it saves a picture
// of the window after --after milliseconds and quits.
#include "platform/video/cameraview.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

using namespace zvideo;

// The box and the view become children of the grid's widget once added, so the caller keeps only
// the returned view to configure; the minimum size keeps each view visible before frames come.
static CameraView *addView(QGridLayout *grid, const QString &title, int row, int column, int columnSpan = 1)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(new QLabel(title));
    auto *view = new CameraView;
    view->setMinimumSize(200, 150);
    v->addWidget(view, 1);
    grid->addWidget(box, row, column, 1, columnSpan);
    return view;
}

int main(int argc, char **argv)
{
    // Set before the application starts and before the device list is read, so the synthetic
    // devices are listed.
    qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"grab", "Save a picture of the window to FILE.", "FILE"});
    parser.addOption({"after", "Milliseconds before the picture.", "MS", "1500"});
    parser.process(app);

    const QStringList devices = VideoDeviceList();
    // indexOf gives -1 for a missing name, which leaves that view with no device.
    auto position = [&](const QString &name) { return int(devices.indexOf(name)); };

    QWidget window;
    window.setWindowTitle(QStringLiteral("Câmeras"));
    auto *grid = new QGridLayout(&window);
    CameraView *web1 = addView(grid, QStringLiteral("Webcam 1"), 0, 0);
    CameraView *web2 = addView(grid, QStringLiteral("Webcam 2 (320x240)"), 0, 1);
    CameraView *broken = addView(grid, QStringLiteral("Dispositivo com defeito"), 0, 2);
    CameraView *master = addView(grid, QStringLiteral("Placa: mestre (mosaico)"), 0, 3);
    // Slots crossed over, so that a slave is seen to show the slot's input, not its own position.
    const int slotOfSlave[4] = {3, 2, 1, 0};
    CameraView *slaves[4];
    for (int i = 0; i < 4; ++i)
        slaves[i] = addView(grid, QStringLiteral("Escravo no slot %1").arg(slotOfSlave[i]), 1, i);

    web1->setVideoDevice(position(QStringLiteral("Synthetic Webcam 1")));
    web2->setVideoDevice(position(QStringLiteral("Synthetic Webcam 2")));
    web2->setVideoSize(1);
    broken->setVideoDevice(position(QStringLiteral("Synthetic Broken Camera")));
    master->setMultiplexedRole(mr_MultiplexedMaster);
    master->setVideoDevice(position(QStringLiteral("Synthetic Capture Card")));
    master->setVideoInput(2);
    master->setAnalogStandardIndex(2);
    // Slaves are bound but not started: their frames come through the master's slots.
    for (int i = 0; i < 4; ++i) {
        slaves[i]->setMultiplexedRole(mr_MultiplexedSlave);
        master->BindMosaicSlot(slotOfSlave[i], slaves[i]->GrabberInstanceId());
    }
    // The broken view's start is accepted; its failure only arrives later as a log.
    for (CameraView *v : {web1, web2, broken, master})
        v->StartPreview();

    window.resize(1000, 480);
    window.show();
    const QString grab = parser.value("grab");
    // With --grab the window is saved after the --after delay, 1500 ms by default, and the program
    // quits; the lambda captures locals by reference, which stay alive until exec returns.
    if (!grab.isEmpty())
        QTimer::singleShot(parser.value("after").toInt(), &app, [&] {
            window.grab().save(grab);
            app.quit();
        });
    return app.exec();
}
