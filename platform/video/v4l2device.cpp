/*
 * Finds V4L2 capture nodes in a folder, describes them and streams frames from them through
 * libv4l2. enumerate() takes each video<N> file, describe() opens it with openNode and reads its
 * card name, bus, standards, inputs, pixel formats and sizes, and sortNodes() fixes the order. A
 * V4l2Source holds one node open while it captures. open() selects the input, sets the format,
 * maps the buffers and starts streaming. grab() waits with select, dequeues a buffer, converts it
 * to RGB through libv4lconvert and queues it again. controls() and setControl() open the node anew
 * on each call, inside a Node that closes it on return.
 */
#include "v4l2device.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libv4l2.h>
#include <libv4lconvert.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>

namespace zvideo::v4l2 {

namespace {

int xioctl(int fd, unsigned long request, void *arg)
{
    int r;
    do {
        // Only a call interrupted by a signal is retried. Any other failure comes back as -1 with
        // errno set.
        r = v4l2_ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

QString systemError(const QString &what)
{
    // errno is read here, so this must be called straight after the failing call, before anything
    // else can change errno.
    return QStringLiteral("%1: falha do sistema (%2)").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

QString fourcc(quint32 code)
{
    // The lowest byte is the first character. trimmed() drops the padding spaces of codes shorter
    // than four characters.
    const char c[4] = {char(code & 0xff), char((code >> 8) & 0xff), char((code >> 16) & 0xff),
                       char((code >> 24) & 0xff)};
    return QString::fromLatin1(c, 4).trimmed();
}

QString text(const __u8 *s, size_t size)
{
    // The kernel fills these fixed-size arrays without a terminator when the text fills them, so
    // strnlen stops at the array's size.
    return QString::fromUtf8(reinterpret_cast<const char *>(s), int(strnlen(reinterpret_cast<const char *>(s), size)));
}

// Opens a node for libv4l2. The plain QUERYCAP first keeps libv4l2 from
// complaining on stderr about files that are no V4L2 node at all.
int openNode(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // With O_NONBLOCK, VIDIOC_DQBUF fails with EAGAIN instead of blocking; grab() does its waiting
    // in select.
    const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemError(path);
        return -1;
    }
    v4l2_capability cap{};
    // A file that is not a V4L2 node fails this plain ioctl and is closed before libv4l2 ever sees
    // it.
    if (::ioctl(fd, VIDIOC_QUERYCAP, &cap) < 0) {
        if (error)
            *error = systemError(path);
        ::close(fd);
        return -1;
    }
    // With conversion disabled, libv4l2 passes the driver's own formats through; V4l2Source
    // converts them itself with libv4lconvert. From here on the descriptor is closed with
    // v4l2_close.
    if (v4l2_fd_open(fd, V4L2_DISABLE_CONVERSION) < 0) {
        if (error)
            *error = systemError(path);
        ::close(fd);
        return -1;
    }
    return fd;
}

// Owns a descriptor from openNode and closes it through v4l2_close when it goes out of scope.
// Copying is deleted so the descriptor is closed only once.
class Node {
public:
    explicit Node(int fd = -1) : fd(fd) {}
    ~Node()
    {
        if (fd >= 0)
            v4l2_close(fd);
    }
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;
    int fd;
};

void addSize(QList<QSize> &sizes, const QSize &s)
{
    // Drops invalid and duplicate sizes and keeps the order in which sizes are first seen.
    if (s.isValid() && !sizes.contains(s))
        sizes << s;
}

QList<QSize> frameSizes(int fd, quint32 pixelFormat)
{
    // Sizes offered in ranges are listed as the usual ones that fit the range.
    static const QSize usual[] = {{1920, 1080}, {1280, 720}, {800, 600}, {720, 576}, {720, 480},
                                  {640, 480}, {352, 288}, {320, 240}, {176, 144}};
    QList<QSize> sizes;
    v4l2_frmsizeenum fs{};
    fs.pixel_format = pixelFormat;
    // The loop ends when the driver stops answering.
    for (fs.index = 0; xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &fs) == 0; ++fs.index) {
        // Each discrete entry is added as it stands.
        if (fs.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            addSize(sizes, QSize(int(fs.discrete.width), int(fs.discrete.height)));
            continue;
        }
        // A stepwise or continuous answer comes as a single entry, so after handling it the loop
        // breaks.
        const auto &sw = fs.stepwise;
        for (const QSize &s : usual) {
            const uint w = uint(s.width()), h = uint(s.height());
            if (w < sw.min_width || w > sw.max_width || h < sw.min_height || h > sw.max_height)
                continue;
            // A size is kept only if its distance from the minimum is a multiple of the step. With
            // a minimum width of 160 and a step of 64, the width 640 gives 480 % 64 = 32 and is
            // dropped. A zero step, as in a continuous range, skips the test.
            if ((sw.step_width && (w - sw.min_width) % sw.step_width)
                || (sw.step_height && (h - sw.min_height) % sw.step_height))
                continue;
            addSize(sizes, s);
        }
        // The largest size of the range is always offered, even when it is none of the usual ones.
        addSize(sizes, QSize(int(sw.max_width), int(sw.max_height)));
        break;
    }
    return sizes;
}

int nodeNumber(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^video(\\d+)$"));
    const auto m = re.match(fileName);
    // "video0" gives 0, while "videoX" or "video0.bak" gives -1 and the file is skipped.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

void sortNodes(QList<NodeInfo> &nodes)
{
    // The sort is stable. Bus strings compare as text, and nodes on the same bus compare by
    // number.
    std::stable_sort(nodes.begin(), nodes.end(), [](const NodeInfo &a, const NodeInfo &b) {
        if (a.busInfo != b.busInfo)
            return a.busInfo < b.busInfo;
        return a.number < b.number;
    });
}

bool describe(const QString &path, DeviceDescription *device, QString *busInfo)
{
    Node node(openNode(path, nullptr));
    if (node.fd < 0)
        return false;
    v4l2_capability cap{};
    if (xioctl(node.fd, VIDIOC_QUERYCAP, &cap) < 0)
        return false;
    // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node rather than the whole
    // device. Nodes without capture or streaming I/O are turned away.
    const quint32 caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return false;

    DeviceDescription d;
    d.kind = DeviceKind::V4l2;
    d.key = path;
    d.name = text(cap.card, sizeof cap.card);
    *busInfo = text(cap.bus_info, sizeof cap.bus_info);

    v4l2_standard std{};
    // Webcams usually report no standards, which leaves both lists empty. standardNames and
    // standardIds stay parallel.
    for (std.index = 0; xioctl(node.fd, VIDIOC_ENUMSTD, &std) == 0; ++std.index) {
        d.standardNames << text(std.name, sizeof std.name);
        d.standardIds << std.id;
    }
    v4l2_input in{};
    for (in.index = 0; xioctl(node.fd, VIDIOC_ENUMINPUT, &in) == 0; ++in.index) {
        d.inputs << text(in.name, sizeof in.name);
        QStringList standards;
        // An input offers every standard whose id bits overlap its own, so d.standards is parallel
        // to d.inputs.
        for (int i = 0; i < d.standardIds.size(); ++i)
            if (d.standardIds[i] & in.std)
                standards << d.standardNames[i];
        d.standards << standards;
    }
    v4l2_fmtdesc fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (fmt.index = 0; xioctl(node.fd, VIDIOC_ENUM_FMT, &fmt) == 0; ++fmt.index) {
        // subtypeCodes and subtypes stay parallel. sizes is the union over all formats, so a
        // listed size may suit only some of them.
        d.subtypeCodes << fmt.pixelformat;
        d.subtypes << fourcc(fmt.pixelformat);
        for (const QSize &s : frameSizes(node.fd, fmt.pixelformat))
            addSize(d.sizes, s);
    }
    *device = d;
    return true;
}

QList<DeviceDescription> enumerate(const QString &folder)
{
    QList<NodeInfo> nodes;
    QHash<QString, DeviceDescription> byPath;
    const QDir dir(folder);
    // QDir::System is needed because device nodes are character devices, which QDir::Files alone
    // leaves out.
    const QStringList names = dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    for (const QString &name : names) {
        const int number = nodeNumber(name);
        if (number < 0)
            continue;
        DeviceDescription d;
        NodeInfo info;
        info.path = dir.filePath(name);
        info.number = number;
        // Nodes that fail to open or are not capture nodes (busy, forbidden, metadata) are skipped
        // without an error.
        if (!describe(info.path, &d, &info.busInfo))
            continue;
        nodes << info;
        byPath.insert(info.path, d);
    }
    // Only the NodeInfo list is sorted, so each description is found again by its path.
    sortNodes(nodes);
    QList<DeviceDescription> devices;
    for (const NodeInfo &n : nodes)
        devices << byPath.value(n.path);
    return devices;
}

namespace {

// Captures from one node. It keeps the input the node is set to, and it restarts streaming
// whenever grab() is asked for another input.
class V4l2Source : public FrameSource {
public:
    explicit V4l2Source(const DeviceDescription &device) : m_device(device) {}

    ~V4l2Source() override
    {
        // Streaming stops before the buffers are unmapped. The same cleanup also releases whatever
        // a failed open() had acquired.
        stopStreaming();
        for (const Buffer &b : m_buffers)
            v4l2_munmap(b.start, b.length);
        if (m_convert)
            v4lconvert_destroy(m_convert);
        if (m_fd >= 0)
            v4l2_close(m_fd);
    }

    bool open(const StreamConfig &config, QString *error) override
    {
        m_config = config;
        // The key of a V4L2 device is its node path.
        m_fd = openNode(m_device.key, error);
        if (m_fd < 0)
            return false;
        m_convert = v4lconvert_create(m_fd);
        if (!m_convert) {
            *error = QStringLiteral("%1: nenhum conversor de formato").arg(m_device.key);
            return false;
        }
        // The first configured input, with its standard, is set before the format.
        if (config.inputs.isEmpty() || !selectInput(config.inputs.first(), error))
            return false;

        v4l2_format fmt{};
        fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        fmt.fmt.pix.width = uint(config.size.width());
        fmt.fmt.pix.height = uint(config.size.height());
        // An out-of-range subtype falls back to the node's first format.
        fmt.fmt.pix.pixelformat = m_device.subtypeCodes.value(config.subtype, m_device.subtypeCodes.value(0));
        fmt.fmt.pix.field = V4L2_FIELD_ANY;
        if (xioctl(m_fd, VIDIOC_S_FMT, &fmt) < 0) {
            *error = systemError(m_device.key + QStringLiteral(" VIDIOC_S_FMT"));
            return false;
        }
        // VIDIOC_S_FMT writes back the size the driver accepted, so the conversion and the frames
        // use that size, which may differ from config.size.
        m_source = fmt;
        m_target = fmt;
        m_target.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
        m_target.fmt.pix.field = V4L2_FIELD_NONE;
        // RGB24 takes three bytes a pixel: 640x480 gives 1920 bytes a line and 921600 in all.
        m_target.fmt.pix.bytesperline = fmt.fmt.pix.width * 3;
        m_target.fmt.pix.sizeimage = fmt.fmt.pix.width * fmt.fmt.pix.height * 3;

        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // timeperframe is in seconds: 1/30 gives 1000*1/30 = 33 ms, clamped to 5..1000. If the
        // query fails or the denominator is zero, the interval stays at 33.
        if (xioctl(m_fd, VIDIOC_G_PARM, &parm) == 0 && parm.parm.capture.timeperframe.denominator)
            m_interval = qBound(5, int(1000 * parm.parm.capture.timeperframe.numerator
                                       / parm.parm.capture.timeperframe.denominator), 1000);

        v4l2_requestbuffers req{};
        // Four buffers are asked for, but the driver may grant another count; fewer than two is
        // refused.
        req.count = 4;
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        if (xioctl(m_fd, VIDIOC_REQBUFS, &req) < 0 || req.count < 2) {
            *error = systemError(m_device.key + QStringLiteral(" VIDIOC_REQBUFS"));
            return false;
        }
        for (uint i = 0; i < req.count; ++i) {
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            buf.index = i;
            if (xioctl(m_fd, VIDIOC_QUERYBUF, &buf) < 0) {
                *error = systemError(m_device.key + QStringLiteral(" VIDIOC_QUERYBUF"));
                return false;
            }
            // The buffers are mapped and kept in index order, so the index that VIDIOC_DQBUF
            // returns selects the right mapping.
            void *start = v4l2_mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buf.m.offset);
            if (start == MAP_FAILED) {
                *error = systemError(m_device.key + QStringLiteral(" mmap"));
                return false;
            }
            m_buffers << Buffer{start, buf.length};
        }
        return startStreaming(error);
    }

    GrabResult grab(int input, QImage *frame, QString *error) override
    {
        if (input != m_input) {
            // Drivers may refuse to change input while streaming, so streaming stops and then
            // restarts with every buffer queued again.
            stopStreaming();
            if (!selectInput(input, error) || !startStreaming(error))
                return GrabResult::Error;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(m_fd, &fds);
        timeval tv{0, 200000};
        // A 200 ms wait, or a signal, ends as Timeout rather than Error.
        const int r = ::select(m_fd + 1, &fds, nullptr, nullptr, &tv);
        if (r == 0 || (r < 0 && errno == EINTR))
            return GrabResult::Timeout;
        if (r < 0) {
            *error = systemError(m_device.key + QStringLiteral(" select"));
            return GrabResult::Error;
        }
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (xioctl(m_fd, VIDIOC_DQBUF, &buf) < 0) {
            // On a non-blocking node, EAGAIN means no buffer was ready after all.
            if (errno == EAGAIN)
                return GrabResult::Timeout;
            *error = systemError(m_device.key + QStringLiteral(" VIDIOC_DQBUF"));
            return GrabResult::Error;
        }
        GrabResult result = GrabResult::Timeout;
        // A freshly switched input needs time before its picture is steady.
        if (m_sinceSwitch.elapsed() >= m_config.stabilizationDelayMs) {
            const int w = int(m_target.fmt.pix.width), h = int(m_target.fmt.pix.height);
            // m_rgb is reused from grab to grab.
            m_rgb.resize(int(m_target.fmt.pix.sizeimage));
            const int n = v4lconvert_convert(m_convert, &m_source, &m_target,
                                             static_cast<unsigned char *>(m_buffers[buf.index].start),
                                             int(buf.bytesused), reinterpret_cast<unsigned char *>(m_rgb.data()),
                                             int(m_rgb.size()));
            if (n >= 0) {
                *frame = QImage(reinterpret_cast<const uchar *>(m_rgb.constData()), w, h, w * 3,
                                QImage::Format_RGB888)
                             .convertToFormat(QImage::Format_RGB32);
                result = GrabResult::Frame;
            }
        }
        // Every dequeued buffer goes back to the driver, even when it was skipped or failed to
        // convert. Without that, capture would stall once all the buffers were held.
        if (xioctl(m_fd, VIDIOC_QBUF, &buf) < 0) {
            *error = systemError(m_device.key + QStringLiteral(" VIDIOC_QBUF"));
            return GrabResult::Error;
        }
        return result;
    }

    int frameIntervalMs() const override { return m_interval; }

private:
    struct Buffer {
        void *start;
        size_t length;
    };

    bool selectInput(int input, QString *error)
    {
        int index = input;
        // VIDIOC_S_INPUT takes an int and may write to it, so a copy is passed.
        if (xioctl(m_fd, VIDIOC_S_INPUT, &index) < 0) {
            *error = systemError(m_device.key + QStringLiteral(" VIDIOC_S_INPUT"));
            return false;
        }
        m_input = input;
        // Every switch restarts the stabilisation wait that grab() checks.
        m_sinceSwitch.start();
        const QString standard = m_config.standardPerInput.value(m_config.inputs.indexOf(input));
        // An empty or unknown standard, as on webcams, leaves the node's standard unchanged.
        const int s = m_device.standardNames.indexOf(standard);
        if (s >= 0) {
            v4l2_std_id id = m_device.standardIds[s];
            if (xioctl(m_fd, VIDIOC_S_STD, &id) < 0) {
                *error = systemError(m_device.key + QStringLiteral(" VIDIOC_S_STD"));
                return false;
            }
        }
        return true;
    }

    // Queues every mapped buffer and then starts the stream. It runs at the end of open() and
    // after each change of input, because VIDIOC_STREAMOFF has taken all the buffers back.
    bool startStreaming(QString *error)
    {
        for (int i = 0; i < m_buffers.size(); ++i) {
            v4l2_buffer buf{};
            buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf.memory = V4L2_MEMORY_MMAP;
            buf.index = uint(i);
            if (xioctl(m_fd, VIDIOC_QBUF, &buf) < 0) {
                *error = systemError(m_device.key + QStringLiteral(" VIDIOC_QBUF"));
                return false;
            }
        }
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(m_fd, VIDIOC_STREAMON, &type) < 0) {
            *error = systemError(m_device.key + QStringLiteral(" VIDIOC_STREAMON"));
            return false;
        }
        m_streaming = true;
        return true;
    }

    void stopStreaming()
    {
        // The flag makes a second stop, such as the destructor's after a switch failed, do
        // nothing. The result of VIDIOC_STREAMOFF is ignored.
        if (!m_streaming)
            return;
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        xioctl(m_fd, VIDIOC_STREAMOFF, &type); // also takes back every queued buffer
        m_streaming = false;
    }

    DeviceDescription m_device;
    StreamConfig m_config;
    int m_fd = -1;
    v4lconvert_data *m_convert = nullptr;
    QList<Buffer> m_buffers;
    v4l2_format m_source{};
    v4l2_format m_target{};
    QByteArray m_rgb;
    QElapsedTimer m_sinceSwitch;
    int m_input = -1;
    int m_interval = 33;
    bool m_streaming = false;
};

} // namespace

std::unique_ptr<FrameSource> makeSource(const DeviceDescription &device)
{
    // Nothing is opened until open() is called.
    return std::make_unique<V4l2Source>(device);
}

QList<ControlInfo> controls(const DeviceDescription &device)
{
    QList<ControlInfo> list;
    Node node(openNode(device.key, nullptr));
    if (node.fd < 0)
        return list;
    v4l2_queryctrl q{};
    // With V4L2_CTRL_FLAG_NEXT_CTRL, each query returns the next control after q.id in the
    // driver's order. Setting the flag again on the returned id continues the walk until the
    // driver answers with an error.
    for (q.id = V4L2_CTRL_FLAG_NEXT_CTRL; xioctl(node.fd, VIDIOC_QUERYCTRL, &q) == 0;
         q.id |= V4L2_CTRL_FLAG_NEXT_CTRL) {
        // Disabled and read-only controls cannot be changed from the dialog, so they are skipped.
        if (q.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY))
            continue;
        ControlInfo c;
        switch (q.type) {
        case V4L2_CTRL_TYPE_INTEGER: c.type = ControlInfo::Integer; break;
        case V4L2_CTRL_TYPE_BOOLEAN: c.type = ControlInfo::Boolean; break;
        case V4L2_CTRL_TYPE_MENU:
        case V4L2_CTRL_TYPE_INTEGER_MENU: c.type = ControlInfo::Menu; break;
        case V4L2_CTRL_TYPE_BUTTON: c.type = ControlInfo::Button; break;
        default: continue; // classes, strings and 64-bit values have no place in the dialog
        }
        c.id = q.id;
        c.name = text(q.name, sizeof q.name);
        c.minimum = q.minimum;
        c.maximum = q.maximum;
        // A step of at least 1 keeps stepping from stalling on a zero step.
        c.step = qMax(1, q.step);
        c.defaultValue = q.default_value;
        if (c.type != ControlInfo::Button) {
            v4l2_control value{q.id, 0};
            // Buttons have no value. For other types, a failed read shows the default value.
            c.value = xioctl(node.fd, VIDIOC_G_CTRL, &value) == 0 ? value.value : q.default_value;
        }
        if (c.type == ControlInfo::Menu) {
            // Indices the driver refuses are skipped, so a menu may have gaps. An integer menu
            // shows its number as the label.
            for (int i = q.minimum; i <= q.maximum; ++i) {
                v4l2_querymenu m{};
                m.id = q.id;
                m.index = uint(i);
                if (xioctl(node.fd, VIDIOC_QUERYMENU, &m) < 0)
                    continue;
                c.menu << qMakePair(i, q.type == V4L2_CTRL_TYPE_MENU ? text(m.name, sizeof m.name)
                                                                      : QString::number(m.value));
            }
        }
        list << c;
    }
    return list;
}

bool setControl(const DeviceDescription &device, quint32 id, int value)
{
    Node node(openNode(device.key, nullptr));
    if (node.fd < 0)
        return false;
    // The driver may clamp or refuse the value. The result only says whether the ioctl succeeded.
    v4l2_control c{id, value};
    return xioctl(node.fd, VIDIOC_S_CTRL, &c) == 0;
}

} // namespace zvideo::v4l2
