/*
 * Makes up capture devices in software and paints their frames. devices() lists two one-input
 * webcams, a four-input card with analog standards, a device whose open always fails, and extra
 * webcams when the environment asks for them. makeSource() wraps a description in a
 * SyntheticSource, which paces its grabs on its own clock and paints every frame with render().
 * Control values live in one process-wide table of atomics, indexed by syntheticIndex and by
 * control id minus one. Every source of a device reads that table, and controls() and setControl()
 * read and write it, so a change shows up on the next frame and survives a reopen.
 */
#include "synthetic.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QThread>
#include <array>
#include <atomic>

namespace zvideo::synthetic {

namespace {

// More webcams than the usual two, for loads like a desk with four cameras:
// ZELMORA_SYNTHETIC_WEBCAMS names how many webcams there are in all. The
// extra ones follow the usual four devices, so those keep their positions.
constexpr int ExtraWebcamLimit = 6;
// The control table has one row per index, up to Broken + ExtraWebcamLimit = 9, so every extra
// webcam also has controls.
constexpr int DeviceCount = 4 + ExtraWebcamLimit;
constexpr int ControlCount = 4;

int extraWebcams()
{
    bool ok = false;
    const int webcams = qEnvironmentVariableIntValue("ZELMORA_SYNTHETIC_WEBCAMS", &ok);
    // The variable counts all webcams, the two fixed ones included. A value of 5 gives 3 extras,
    // 20 is clamped to 6, and 1, an unset variable or a non-number gives 0.
    return ok ? qBound(0, webcams - 2, ExtraWebcamLimit) : 0;
}

struct ControlTemplate {
    ControlId id;
    const char *name;
    ControlInfo::Type type;
    int minimum, maximum, defaultValue;
};

// Row c holds the control whose id is c + 1; controlValue and setControl index by id - 1 and rely
// on this order.
const ControlTemplate controlTemplates[ControlCount] = {
    {Brightness, "Brightness", ControlInfo::Integer, -100, 100, 0},
    {Contrast, "Contrast", ControlInfo::Integer, 0, 200, 100},
    {HorizontalFlip, "Horizontal Flip", ControlInfo::Boolean, 0, 1, 0},
    {PowerLineFrequency, "Power Line Frequency", ControlInfo::Menu, 0, 2, 2},
};

// Like a real device, the controls keep their values across opens; the worker
// reads them for every frame while the dialog writes them.
using ControlValues = std::array<std::array<std::atomic<int>, ControlCount>, DeviceCount>;

ControlValues &controlValues()
{
    static ControlValues values;
    // The lambda runs only on the first call. Without it the static atomics would start at zero,
    // so Contrast would start at 0 instead of 100 and Power Line Frequency at Disabled.
    static const bool initialised = [] {
        for (auto &device : values)
            for (int c = 0; c < ControlCount; ++c)
                device[c].store(controlTemplates[c].defaultValue);
        return true;
    }();
    Q_UNUSED(initialised);
    return values;
}

int controlValue(int device, ControlId id)
{
    // Nothing is bounds-checked here, so device must be below DeviceCount and id must lie in
    // 1..ControlCount.
    return controlValues()[device][id - 1].load();
}

// A webcam set against 50 Hz flicker gives 25 frames a second, as many do.
int frameIntervalFor(int deviceIndex, const QString &standard)
{
    // With no standard (webcams, or an input the stream was not configured for), the menu value 1
    // ("50 Hz") gives 40 ms, which is 25 frames a second; any other value gives 33 ms. With a
    // standard, only PAL-N gives 40.
    if (standard.isEmpty())
        return controlValue(deviceIndex, PowerLineFrequency) == 1 ? 40 : 33;
    return standard == QLatin1String("PAL-N") ? 40 : 33;
}

QColor adjusted(const QColor &c, int brightness, int contrast)
{
    auto channel = [&](int v) {
        // Contrast scales the distance from mid-grey 128 by contrast/100, and brightness adds up
        // to ±127. For red 190, contrast 150 and brightness 20: 62*150/100 = 93, plus 128 gives
        // 221, plus 25 gives 246.
        return qBound(0, (v - 128) * contrast / 100 + 128 + brightness * 255 / 200, 255);
    };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

QImage render(const QString &deviceName, int deviceIndex, int input, qint64 counter,
              const QString &standard, const QSize &size)
{
    const int brightness = controlValue(deviceIndex, Brightness);
    const int contrast = controlValue(deviceIndex, Contrast);
    QImage frame(size, QImage::Format_RGB32);
    // Both the background and the pen go through adjusted(), so the controls change the text as
    // well as the fill.
    frame.fill(adjusted(inputColour(input), brightness, contrast));

    QPainter p(&frame);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(adjusted(Qt::white, brightness, contrast));
    const int h = size.height();
    // The margin and the fonts scale with the height. At 480 lines the margin is 12 and the small
    // text is 30 px.
    const int margin = qMax(6, h / 40);
    const QRect inner = frame.rect().adjusted(margin, margin, -margin, -margin);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qMax(8, h / 16));
    p.setFont(font);
    p.drawText(inner, Qt::AlignTop | Qt::AlignHCenter, deviceName);
    if (!standard.isEmpty())
        p.drawText(inner.adjusted(0, font.pixelSize() + 2, 0, 0), Qt::AlignTop | Qt::AlignHCenter, standard);
    p.drawText(inner, Qt::AlignBottom | Qt::AlignHCenter,
               QStringLiteral("%1   %2")
                   .arg(counter, 6, 10, QLatin1Char('0'))
                   .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))));

    font.setPixelSize(qMax(12, h / 3));
    font.setBold(true);
    p.setFont(font);
    // Inputs are counted from 0 but shown from 1.
    p.drawText(frame.rect(), Qt::AlignCenter, QString::number(input + 1));
    p.end();

    // The flip comes after painting, so the text is mirrored too.
    if (controlValue(deviceIndex, HorizontalFlip))
        frame = frame.mirrored(true, false);
    return frame;
}

class SyntheticSource : public FrameSource {
public:
    explicit SyntheticSource(const DeviceDescription &device) : m_device(device) {}

    bool open(const StreamConfig &config, QString *error) override
    {
        // The Broken index always refuses to open, with an error naming the device.
        if (m_device.syntheticIndex == Broken) {
            *error = QStringLiteral("%1: o dispositivo não responde").arg(m_device.name);
            return false;
        }
        if (config.inputs.isEmpty() || !config.size.isValid()) {
            *error = QStringLiteral("%1: nenhuma entrada ou tamanho escolhido").arg(m_device.name);
            return false;
        }
        m_config = config;
        // Restarting the clock with the next tick at 0 lets the first grab return at once.
        m_clock.start();
        m_nextTickMs = 0;
        return true;
    }

    GrabResult grab(int input, QImage *frame, QString *) override
    {
        const int entry = m_config.inputs.indexOf(input);
        // The standard comes from the input's position in config.inputs. An input that is not
        // configured gets an empty standard and falls back to the power-line rule.
        const QString standard = entry >= 0 ? m_config.standardPerInput.value(entry) : QString();
        if (input != m_currentInput) {
            m_currentInput = input;
            // The delay is paid once per change of input, and it blocks the calling thread.
            if (m_config.stabilizationDelayMs > 0)
                QThread::msleep(m_config.stabilizationDelayMs);
        }
        m_interval = frameIntervalFor(m_device.syntheticIndex, standard);
        const qint64 wait = m_nextTickMs - m_clock.elapsed();
        if (wait > 0)
            QThread::msleep(wait);
        // Each tick normally follows the previous one by one interval. When a grab runs late, the
        // schedule restarts from now, so no burst of catch-up frames follows. With the next tick
        // at 66, a grab at 200 and an interval of 33: max(66, 167) + 33 gives 200.
        m_nextTickMs = qMax(m_nextTickMs, m_clock.elapsed() - m_interval) + m_interval;
        *frame = render(m_device.name, m_device.syntheticIndex, input, ++m_counter, standard, m_config.size);
        return GrabResult::Frame;
    }

    int frameIntervalMs() const override
    {
        // Only the first configured input's standard is used; with no inputs, value(0) is empty.
        return frameIntervalFor(m_device.syntheticIndex, m_config.standardPerInput.value(0));
    }

private:
    DeviceDescription m_device;
    StreamConfig m_config;
    QElapsedTimer m_clock;
    qint64 m_nextTickMs = 0;
    qint64 m_counter = 0;
    int m_currentInput = -1;
    int m_interval = 33;
};

DeviceDescription webcam(int index, int number)
{
    DeviceDescription d;
    d.kind = DeviceKind::Synthetic;
    d.syntheticIndex = index;
    // Index picks the control row and goes into the key, while number only appears in the name.
    d.name = QStringLiteral("Synthetic Webcam %1").arg(number);
    d.key = QStringLiteral("synthetic:%1").arg(index);
    d.inputs = {QStringLiteral("Camera 1")};
    d.standards = {QStringList()};
    d.sizes = {QSize(640, 480), QSize(320, 240), QSize(1280, 720)};
    d.subtypes = {QStringLiteral("YUYV"), QStringLiteral("MJPG")};
    return d;
}

} // namespace

QList<DeviceDescription> devices()
{
    DeviceDescription card;
    card.kind = DeviceKind::Synthetic;
    card.syntheticIndex = Card;
    card.name = QStringLiteral("Synthetic Capture Card");
    card.key = QStringLiteral("synthetic:%1").arg(Card);
    const QStringList standards = {QStringLiteral("PAL-M"), QStringLiteral("NTSC-M"), QStringLiteral("PAL-N")};
    for (int i = 1; i <= 4; ++i) {
        card.inputs << QStringLiteral("Composite %1").arg(i);
        // Every composite input offers all three standards.
        card.standards << standards;
    }
    card.standardNames = standards;
    card.sizes = {QSize(720, 480), QSize(640, 480), QSize(320, 240)};
    card.subtypes = {QStringLiteral("UYVY"), QStringLiteral("YUYV")};

    // Built from a webcam description with index Broken, then renamed and cut to one size and one
    // subtype.
    DeviceDescription broken = webcam(Broken, 0);
    broken.name = QStringLiteral("Synthetic Broken Camera");
    broken.sizes = {QSize(640, 480)};
    broken.subtypes = {QStringLiteral("YUYV")};

    QList<DeviceDescription> list = {webcam(Webcam1, 1), webcam(Webcam2, 2), card, broken};
    for (int extra = 0; extra < extraWebcams(); ++extra)
        list << webcam(Broken + 1 + extra, 3 + extra);
    return list;
}

std::unique_ptr<FrameSource> makeSource(const DeviceDescription &device)
{
    return std::make_unique<SyntheticSource>(device);
}

QList<ControlInfo> controls(const DeviceDescription &device)
{
    QList<ControlInfo> list;
    // An index outside the table gives an empty list. Every index inside it gets the same four
    // controls, with values read from the table.
    if (device.syntheticIndex < 0 || device.syntheticIndex >= DeviceCount)
        return list;
    for (const ControlTemplate &tmpl : controlTemplates) {
        ControlInfo c;
        c.id = tmpl.id;
        c.name = QString::fromLatin1(tmpl.name);
        c.type = tmpl.type;
        c.minimum = tmpl.minimum;
        c.maximum = tmpl.maximum;
        c.defaultValue = tmpl.defaultValue;
        c.value = controlValue(device.syntheticIndex, tmpl.id);
        if (tmpl.type == ControlInfo::Menu)
            c.menu = {{0, QStringLiteral("Disabled")}, {1, QStringLiteral("50 Hz")}, {2, QStringLiteral("60 Hz")}};
        list << c;
    }
    return list;
}

bool setControl(const DeviceDescription &device, quint32 id, int value)
{
    if (device.syntheticIndex < 0 || device.syntheticIndex >= DeviceCount || id < 1 || id > ControlCount)
        return false;
    const ControlTemplate &tmpl = controlTemplates[id - 1];
    // Out-of-range values are clamped, not refused, so a Brightness of 150 is stored as 100 and
    // the call still returns true.
    controlValues()[device.syntheticIndex][id - 1].store(qBound(tmpl.minimum, value, tmpl.maximum));
    return true;
}

QColor inputColour(int input)
{
    static const QColor colours[] = {QColor(30, 70, 190), QColor(30, 150, 60), QColor(190, 40, 40),
                                     QColor(200, 140, 20)};
    // Inputs above 3 reuse the fourth colour, and negative inputs use the first.
    return colours[qBound(0, input, 3)];
}

} // namespace zvideo::synthetic
