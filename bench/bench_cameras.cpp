// The console with four synthetic 640x480 webcams at 25 frames a second:
// the CPU the program uses while they run, and the time of one visit save
// with its four shots against encoding the same four frames with
// libjpeg-turbo alone. Prints the ratio.
//
//   bench_cameras [seconds of CPU sampling=10] [saves=40]
//
// Runs on any Qt platform: offscreen by default, a real X display when
// QT_QPA_PLATFORM=xcb is set (under xvfb-run, for instance).
#include "webcams.h"
#include "benchdesk.h"
#include "bgrxjpeg.h"

#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "app/program.h"
#include "data/sharedstate.h"
#include "desk/visitroad.h"
#include "platform/ui/messagebox.h"
#include "platform/video/cameraview.h"
#include "platform/video/devices.h"
#include "platform/video/synthetic.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// A new open visit of visitor 1 at place 1 by doorman 1, saved as the
// check-in saves it: the after-save rule takes the four shots.
void saveOpenVisit()
{
    desk::openVisit(qlonglong(1), qlonglong(1), qlonglong(1));
    DM->dbVISITA->post();
}

double cpuSecondsOfProcess()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the capture threads: the synthetic devices drawing their
// frames, work that a real camera does in its own hardware.
double cpuSecondsOfCaptureThreads()
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double total = 0;
    for (const QString &tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        if (!comm.readAll().startsWith("capture "))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the command's closing bracket: utime and stime are the 12th and 13th.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        total += (f.value(11).toDouble() + f.value(12).toDouble()) / tick;
    }
    return total;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The same kind of JPEG the views write (quality 100, libjpeg's default
// 2x2 chroma subsampling, as Qt's writer leaves it), into memory, straight
// from the frame's BGRX pixels.
// With a file name, the picture is also kept as a file the way the views
// keep theirs: written to a temporary file, flushed, renamed into place.
size_t encodeWithLibjpeg(const QImage &frame, const char *fileName)
{
    const auto [out, size] = encodeBgrxJpeg(frame, 100);
    if (fileName) {
        const std::string temporary = std::string(fileName) + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, out, size) != ssize_t(size) || fsync(fd) != 0 || close(fd) != 0 ||
            rename(temporary.c_str(), fileName) != 0)
            std::fprintf(stderr, "could not write %s\n", fileName);
    }
    free(out);
    return size;
}


} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1");
    qputenv("ZELMORA_SYNTHETIC_WEBCAMS", "4");
    QApplication app(argc, argv);
    const int sampleSeconds = qMax(1, app.arguments().value(1, QStringLiteral("10")).toInt());
    const int saves = qMax(5, app.arguments().value(2, QStringLiteral("40")).toInt());

    const QStringList positions = fourWebcamsAt25();
    if (positions.isEmpty())
        return 1;

    QTemporaryDir photos;
    const QString settings = QStringLiteral(
                                 "UPDATE dbCFG SET LOCAL_FOTO = '%1', DISPOSITIVO = 0,"
                                 " CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %2, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %3,"
                                 " CAM3_ATIVO = 1, CAM3_DISPOSITIVO = %4, CAM4_ATIVO = 1, CAM4_DISPOSITIVO = %5"
                                 " WHERE ID_CFG = 1;")
                                 .arg(photos.path(), positions[0], positions[1], positions[2], positions[3]);
    const std::unique_ptr<BenchDesk> desk = makeBenchDesk(QStringLiteral("sqlite"), 10, 0);
    if (!desk || !runSettingsSql(*desk, settings))
        return 1;
    zui::setMessageHook([](const zui::MessageRecord &) { return int(zui::MbOk); });
    TDMAdo::setProgramFolder(desk->folder);
    program::createAll();
    TFrmPrincipal *w = FrmPrincipal;
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return 1;
    w->DBLookupComboBox1->setCurrentIndex(0);
    w->Edit1->setText(QStringLiteral("ZUVEDEDU"));
    w->Edit2->setText(QStringLiteral("7095"));
    w->suiButton8Click();
    const QList<zvideo::CameraView *> views = {w->Camera1, w->Camera2, w->Camera3, w->Camera4};
    if (!QTest::qWaitFor([] { return std::all_of(CameraActive.begin(), CameraActive.end(),
                                                 [](const QString &f) { return f == QLatin1String("S"); }); },
                         5000)) {
        std::fprintf(stderr, "the four cameras did not start\n");
        return 1;
    }
    QTest::qWait(1000);

    // CPU while the four cameras are on view, and the pictures actually shown.
    int shown = 0;
    for (zvideo::CameraView *v : views)
        QObject::connect(v, &zvideo::CameraView::FrameShown, [&shown] { ++shown; });
    const double cpu0 = cpuSecondsOfProcess(), capture0 = cpuSecondsOfCaptureThreads();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(sampleSeconds * 1000);
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = (cpuSecondsOfProcess() - cpu0) / seconds * 100;
    const double captureCpu = (cpuSecondsOfCaptureThreads() - capture0) / seconds * 100;
    const double framesPerCamera = shown / seconds / 4;

    // Visit saves with four shots each, landing at different points of the
    // frames' cycle; after each, the limit: the four frames on view encoded
    // by libjpeg-turbo alone, so that both meet the machine in the same state.
    std::vector<double> saveMs, postOnlyMs, limitMs;
    QList<QImage> frames;
    size_t bytes = 0;
    for (int i = 0; i < saves; ++i) {
        QTest::qWait(20 + (i * 13) % 40);
        QElapsedTimer t;
        t.start();
        saveOpenVisit();
        saveMs.push_back(double(t.nsecsElapsed()) / 1e6);
        frames.clear();
        for (zvideo::CameraView *v : views)
            frames << v->currentFrame().convertToFormat(QImage::Format_RGB32);
        t.start();
        for (const QImage &f : std::as_const(frames))
            bytes += encodeWithLibjpeg(f, nullptr);
        limitMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const int frameMs = views[0]->frameIntervalMs();

    // Where a save's time goes: the four shots alone, side by side as the
    // save takes them, and one after the other.
    std::vector<double> shotsMs, oneByOneMs;
    for (int i = 0; i < saves; ++i) {
        QTest::qWait(5 + (i * 13) % 40);
        QList<zvideo::CameraView::Shot> shots;
        for (int n = 0; n < 4; ++n)
            shots.append({views[n], photos.filePath(QStringLiteral("side%1-%2").arg(i).arg(n))});
        QElapsedTimer t;
        t.start();
        zvideo::CameraView::FrameCapturesToFiles(zvideo::fc_JpegFile, shots);
        shotsMs.push_back(double(t.nsecsElapsed()) / 1e6);
        QTest::qWait(5 + (i * 7) % 40);
        t.start();
        for (int n = 0; n < 4; ++n)
            views[n]->FrameCaptureToFile(zvideo::fc_JpegFile, photos.filePath(QStringLiteral("one%1-%2").arg(i).arg(n)));
        oneByOneMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The same save with no camera running: the database's share.
    const auto flags = CameraActive;
    CameraActive.fill(QStringLiteral("N"));
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer t;
        t.start();
        saveOpenVisit();
        postOnlyMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    CameraActive = flags;

    // What keeping the files adds: the same encoding, each file written,
    // flushed to the disk and renamed into place, one after the other.
    std::vector<double> durableMs;
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer t;
        t.start();
        for (int n = 0; n < 4; ++n)
            encodeWithLibjpeg(frames[n], qPrintable(photos.filePath(QStringLiteral("raw%1-%2.jpg").arg(i).arg(n))));
        durableMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    const double save = median(saveMs), limit = median(limitMs);
    std::printf("four synthetic webcams %dx%d, frame time %d ms, platform %s\n", frames[0].width(),
                frames[0].height(), frameMs, qPrintable(QGuiApplication::platformName()));
    std::printf("pictures shown per camera and second: %.1f\n", framesPerCamera);
    std::printf("CPU of the program: %.1f %% of one core (synthetic devices drawing frames: %.1f %%; the rest: %.1f %%)\n",
                cpu, captureCpu, cpu - captureCpu);
    std::printf("visit save with four shots: median %.1f ms, longest %.1f ms (%.1f frame times)\n", save,
                maximum(saveMs), maximum(saveMs) / frameMs);
    std::printf("  the save without cameras (database alone): median %.1f ms\n", median(postOnlyMs));
    std::printf("  the four shots alone, side by side: median %.1f ms; one after the other: median %.1f ms\n",
                median(shotsMs), median(oneByOneMs));
    std::printf("four frames encoded by libjpeg-turbo alone: median %.1f ms (%zu bytes a frame)\n", limit,
                bytes / size_t(saves) / 4);
    std::printf("  the same, each also written, flushed and renamed: median %.1f ms\n", median(durableMs));
    std::printf("ratio save / libjpeg-turbo: %.2f (aim: 1.5 or less); save / libjpeg-turbo with kept files: %.2f\n",
                save / limit, save / median(durableMs));
    return 0;
}
