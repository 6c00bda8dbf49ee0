/*
 * Shows live pictures from a capture device in a widget and saves them as JPEG files. Each view
 * registers in a process-wide id table and claims its device in a second table. Its
 * CaptureSession's callbacks are re-posted to the view's thread, tagged with a generation that
 * each teardown bumps, so late callbacks from a replaced session are dropped. A plain view shows
 * one input, a mosaic view composes all inputs, and a master also feeds each slave bound to a
 * mosaic slot; a slave has no session of its own. Setters rebuild a live capture, and each refusal
 * or failure is reported through OnLog.
 */
#include "cameraview.h"
#include "capturesession.h"
#include "framefile.h"
#include "settingsdialog.h"
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QPainter>
#include <future>
#include <vector>

namespace zvideo {

namespace {

// Both tables are only touched on the user-interface thread.
QHash<int, CameraView *> &viewsById()
{
    // Slot bindings name views by id, and this table turns an id back into a view. A destroyed
    // view removes itself here.
    static QHash<int, CameraView *> views;
    return views;
}

QHash<QString, int> &deviceHolders() // device key -> id of the view capturing from it
{
    // launchSession refuses a device held here by another view's id. A key is removed only by the
    // view that holds it.
    static QHash<QString, int> holders;
    return holders;
}

int nextId()
{
    static int last = 0;
    // Ids start at 1, so 0 never names a view; a mosaic slot holding 0 is empty.
    return ++last;
}

void drawFitted(QPainter &p, const QRect &area, const QImage &image)
{
    if (image.isNull())
        return;
    // Keeps the aspect ratio and centres the result, leaving black bars. For example, 640x480 in
    // an 800x480 area scales to 640x480 at x offset 80.
    const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    p.drawImage(target, image);
}

QImage composeMosaic(const std::array<QImage, MosaicSlots> &cells, const QSize &size)
{
    QImage mosaic(size, QImage::Format_RGB32);
    mosaic.fill(Qt::black);
    QPainter p(&mosaic);
    // Cell i goes to column i % 2 and row i / 2, each half the width and half the height. For
    // example, in a 640x480 mosaic, cell 3 lands at (320, 240, 320, 240). Missing cells stay
    // black.
    const int w = size.width() / 2, h = size.height() / 2;
    for (int i = 0; i < MosaicSlots; ++i)
        if (!cells[i].isNull())
            p.drawImage(QRect((i % 2) * w, (i / 2) * h, w, h), cells[i]);
    return mosaic;
}

// The latest frame of the input, or a fresher one if it comes within one frame time.
QImage freshFrame(const FrameStore &store, int input, int intervalMs)
{
    HeldFrame f = store.latest(input);
    // If the latest frame is invalid or older than one frame interval, this waits up to one
    // interval for a frame newer than it. For example, with a 33 ms interval and a frame 50 ms
    // old, it waits.
    if (!f.isValid() || FrameStore::now() - f.takenMs > intervalMs)
        f = store.waitNewer(input, f.serial, intervalMs);
    return f.image;
}

// Reasons a capture gives, the same for one view and for several at once.
QString destinationUnavailable(int destination)
{
    return QStringLiteral("O destino de captura %1 não está disponível").arg(destination);
}

QString namesNoFile(const QString &fileName)
{
    return QStringLiteral("\"%1\" não indica um arquivo").arg(fileName);
}

QString noRunningPreview()
{
    return QStringLiteral("Não há imagem ao vivo para capturar");
}

QString notWritten(const QString &path, const QString &error)
{
    return QStringLiteral("Não foi possível gravar %1: %2").arg(path, error);
}

} // namespace

class FullScreenWindow : public QWidget {
public:
    // A parentless, frameless window, so the view's destructor deletes it explicitly. With
    // WA_DeleteOnClose, closing it also deletes it.
    explicit FullScreenWindow(CameraView *view) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_view(view)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setCursor(Qt::BlankCursor);
        setWindowTitle(view->windowTitle());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // The view is held through a QPointer, so after the view is gone the window shows plain
        // black.
        if (m_view)
            drawFitted(p, rect(), m_view->currentFrame());
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(e);
    }
    // Any mouse release closes the window, as Escape does.
    void mouseReleaseEvent(QMouseEvent *) override { close(); }

private:
    QPointer<CameraView> m_view;
};

CameraView::CameraView(QWidget *parent) : QWidget(parent), m_id(nextId())
{
    viewsById().insert(m_id, this);
}

CameraView::~CameraView()
{
    // Bumped before anything else so that callbacks still queued for the old session are ignored.
    ++m_generation;
    // The session is dropped before its device claim is removed, so the device is not freed while
    // a capture still runs on it. The slaves of a master are then blanked, and the view leaves the
    // id table.
    m_session.reset();
    deviceHolders().removeIf([this](const auto &it) { return it.value() == m_id; });
    for (int slot = 0; slot < MosaicSlots; ++slot)
        releaseSlot(slot);
    viewsById().remove(m_id);
    delete m_fullScreen.data();
}

void CameraView::setVideoSource(int source)
{
    if (source != vs_VideoCaptureDevice) {
        log(QStringLiteral("A fonte de vídeo %1 não está disponível").arg(source));
        return;
    }
    m_videoSource = source;
}

void CameraView::setVideoDevice(int position)
{
    // Choosing the same position again keeps the present selections, even if the device list has
    // changed since.
    if (position == m_devicePosition)
        return;
    const QList<DeviceDescription> devices = enumerateDevices();
    // An out-of-range position is logged and treated as -1, meaning no device. Every selection
    // then falls back to -1.
    if (position < -1 || position >= devices.size()) {
        log(QStringLiteral("Não há dispositivo de vídeo na posição %1").arg(position));
        position = -1;
    }
    m_devicePosition = position;
    m_device = position >= 0 ? devices[position] : DeviceDescription();
    // Each list starts at its first entry, or -1 when the device offers none. The same holds for
    // each input's analog standard.
    m_input = m_device.inputs.isEmpty() ? -1 : 0;
    m_size = m_device.sizes.isEmpty() ? -1 : 0;
    m_subtype = m_device.subtypes.isEmpty() ? -1 : 0;
    m_standardOfInput.clear();
    for (const QStringList &standards : std::as_const(m_device.standards))
        m_standardOfInput << (standards.isEmpty() ? -1 : 0);
    if (m_session || m_running)
        rebuild();
}

QStringList CameraView::VideoSizeList() const
{
    QStringList list;
    for (const QSize &s : m_device.sizes)
        list << QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
    return list;
}

void CameraView::refuse(const char *setting, int position, qsizetype count)
{
    log(QStringLiteral("Posição %1 recusada para %2: a lista tem %3 itens")
            .arg(position)
            .arg(QString::fromUtf8(setting))
            .arg(count));
}

void CameraView::setVideoInput(int position)
{
    if (position < 0 || position >= m_device.inputs.size())
        return refuse("a entrada de vídeo", position, m_device.inputs.size());
    if (position == m_input)
        return;
    m_input = position;
    // Multiplexed roles capture every input at once (see streamConfig), so changing the selected
    // input changes nothing in their capture.
    if (m_role == mr_NotMultiplexed)
        rebuild();
}

void CameraView::setVideoSize(int position)
{
    if (position < 0 || position >= m_device.sizes.size())
        return refuse("o tamanho de vídeo", position, m_device.sizes.size());
    if (position == m_size)
        return;
    m_size = position;
    // rebuild() does nothing unless the view is live, so on an idle view only the selection
    // changes.
    rebuild();
}

void CameraView::setVideoSubtype(int position)
{
    if (position < 0 || position >= m_device.subtypes.size())
        return refuse("o subtipo de vídeo", position, m_device.subtypes.size());
    if (position == m_subtype)
        return;
    m_subtype = position;
    rebuild();
}

QStringList CameraView::AnalogStandardList() const
{
    return m_device.standards.value(m_input);
}

int CameraView::AnalogStandardIndex() const
{
    return m_standardOfInput.value(m_input, -1);
}

void CameraView::setAnalogStandardIndex(int position)
{
    const qsizetype count = AnalogStandardList().size();
    if (position < 0 || position >= count)
        return refuse("o padrão de vídeo analógico", position, count);
    // A non-empty standard list means m_input is a valid index, and m_standardOfInput has one
    // entry per input, so this indexing stays in range.
    if (position == m_standardOfInput[m_input])
        return;
    m_standardOfInput[m_input] = position;
    rebuild();
}

void CameraView::setMultiplexedRole(int role)
{
    if (role != mr_NotMultiplexed && role != mr_MultiplexedMosaic4 && role != mr_MultiplexedMaster
        && role != mr_MultiplexedSlave) {
        log(QStringLiteral("O papel de multiplexação %1 não existe").arg(role));
        return;
    }
    if (role == m_role)
        return;
    const int old = m_role;
    // The role is set before the old ties are cut. Because of that, stopRunning() already sees the
    // slave role and keeps the picture fed by the master.
    m_role = role;
    if (old == mr_MultiplexedSlave && m_master)
        releaseFromMaster(m_master);
    if (old == mr_MultiplexedMaster)
        for (int slot = 0; slot < MosaicSlots; ++slot)
            releaseSlot(slot);
    if (role == mr_MultiplexedSlave)
        stopRunning();
    else
        rebuild();
}

void CameraView::setMultiplexedStabilizationDelay(int ms)
{
    if (ms < 0 || ms == m_stabilizationDelay)
        return;
    m_stabilizationDelay = ms;
    if (m_role == mr_MultiplexedMosaic4 || m_role == mr_MultiplexedMaster)
        rebuild();
}

bool CameraView::BindMosaicSlot(int slot, int grabberInstanceId)
{
    if (slot < 0 || slot >= MosaicSlots) {
        log(QStringLiteral("A posição %1 do mosaico não existe").arg(slot));
        return false;
    }
    // A view can sit in only one slot: binding it here empties any other slot that held it.
    // Rebinding the same id to the same slot does not release it first.
    for (int other = 0; other < MosaicSlots; ++other)
        if (other != slot && m_slots[other] == grabberInstanceId) {
            releaseSlot(other);
            m_slots[other] = 0;
        }
    if (m_slots[slot] != grabberInstanceId)
        releaseSlot(slot);
    m_slots[slot] = grabberInstanceId;
    feedSlot(slot);
    return true;
}

int CameraView::MosaicSlotBinding(int slot) const
{
    return slot >= 0 && slot < MosaicSlots ? m_slots[slot] : 0;
}

StreamConfig CameraView::streamConfig() const
{
    StreamConfig c;
    if (m_role == mr_NotMultiplexed) {
        if (m_input >= 0)
            c.inputs << m_input;
    } else {
        // Multiplexed roles capture inputs 0 up to the smaller of MosaicSlots and the input count.
        for (int i = 0; i < qMin<qsizetype>(MosaicSlots, m_device.inputs.size()); ++i)
            c.inputs << i;
    }
    for (int input : std::as_const(c.inputs))
        c.standardPerInput << m_device.standards.value(input).value(m_standardOfInput.value(input, -1));
    c.size = m_device.sizes.value(m_size);
    c.subtype = m_subtype;
    // The stabilization delay applies only to multiplexed capture.
    c.stabilizationDelayMs = m_role == mr_NotMultiplexed ? 0 : m_stabilizationDelay;
    return c;
}

bool CameraView::launchSession()
{
    if (!hasOwnDevice()) {
        log(QStringLiteral("Nenhum dispositivo de vídeo selecionado"));
        return false;
    }
    const int holder = deviceHolders().value(m_device.key, 0);
    // A device held by another view is refused. A device already claimed by this same view is
    // taken again.
    if (holder != 0 && holder != m_id) {
        log(QStringLiteral("%1 está em uso por outra câmera").arg(m_device.name));
        return false;
    }
    deviceHolders().insert(m_device.key, m_id);

    const quint64 generation = ++m_generation;
    CaptureSession::Callbacks callbacks;
    // The session may call these from another thread. Each call is re-posted to this view's thread
    // as a queued call, with the view as context and the generation of this launch attached.
    callbacks.started = [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { onSessionStarted(generation); }, Qt::QueuedConnection);
    };
    callbacks.failed = [this, generation](const QString &error) {
        QMetaObject::invokeMethod(
            this, [this, generation, error] { onSessionFailed(generation, error); }, Qt::QueuedConnection);
    };
    callbacks.framesReady = [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { onFramesReady(generation); }, Qt::QueuedConnection);
    };
    m_session = std::make_unique<CaptureSession>(m_device, streamConfig(), std::move(callbacks));
    // Returning true only means the capture was launched. OnPreviewStarted comes later, once the
    // session reports it has started.
    m_session->start();
    return true;
}

void CameraView::teardownSession()
{
    ++m_generation;
    if (m_session) {
        // The key is read before the session is destroyed. The claim is removed only when this
        // view holds it.
        const QString key = m_session->device().key;
        m_session.reset();
        if (deviceHolders().value(key) == m_id)
            deviceHolders().remove(key);
    }
    if (m_role == mr_MultiplexedMaster)
        for (int slot = 0; slot < MosaicSlots; ++slot)
            releaseSlot(slot);
}

// Settings changed on a live view: capture again with them; the view counts
// as running throughout unless the new capture cannot be had.
void CameraView::rebuild()
{
    if (!m_session && !m_running)
        return;
    teardownSession();
    if (!hasOwnDevice() || !launchSession())
        stopRunning();
}

void CameraView::stopRunning()
{
    teardownSession();
    if (m_role != mr_MultiplexedSlave)
        showFrame(QImage());
    if (m_running) {
        m_running = false;
        // Queued, so OnInactive reaches listeners after this call returns. It is sent only when
        // the view was running.
        QMetaObject::invokeMethod(this, [this] { emit OnInactive(this); }, Qt::QueuedConnection);
    }
}

bool CameraView::StartPreview()
{
    // A slave never starts its own session; it reports whether its master is running.
    if (m_role == mr_MultiplexedSlave)
        return isPreviewing();
    // An existing session counts as success even if it has not yet reported started.
    if (m_session)
        return true;
    return launchSession();
}

void CameraView::StopPreview()
{
    if (m_role != mr_MultiplexedSlave)
        stopRunning();
}

void CameraView::onSessionStarted(quint64 generation)
{
    // rebuild() keeps m_running true, so a replacement session does not send OnPreviewStarted
    // again.
    if (generation != m_generation || m_running)
        return;
    m_running = true;
    emit OnPreviewStarted(this);
}

void CameraView::onSessionFailed(quint64 generation, const QString &error)
{
    if (generation != m_generation)
        return;
    log(error);
    stopRunning();
}

void CameraView::onFramesReady(quint64 generation)
{
    if (generation != m_generation || !m_session)
        return;
    // Frames are acknowledged before the latest ones are read.
    m_session->acknowledgeFrames();
    const FrameStore &store = m_session->store();
    if (m_role == mr_NotMultiplexed) {
        showFrame(store.latest(m_input).image);
        return;
    }
    std::array<QImage, MosaicSlots> cells;
    for (int i = 0; i < MosaicSlots; ++i)
        cells[i] = store.latest(i).image;
    // The mosaic is composed at the selected capture size. A master then passes each slot's own
    // frame to its bound slave.
    showFrame(composeMosaic(cells, m_device.sizes.value(m_size)));
    if (m_role == mr_MultiplexedMaster)
        for (int slot = 0; slot < MosaicSlots; ++slot)
            feedSlot(slot);
}

void CameraView::showFrame(const QImage &frame)
{
    m_frame = frame;
    update();
    if (m_fullScreen)
        m_fullScreen->update();
    // A blanking call (null image) repaints but sends no FrameShown.
    if (!frame.isNull())
        emit FrameShown(this);
}

void CameraView::feedSlot(int slot)
{
    if (m_role != mr_MultiplexedMaster || !m_session)
        return;
    CameraView *slave = viewsById().value(m_slots[slot]);
    // Empty slots (id 0), a view that is no longer a slave, and the master itself are skipped.
    if (!slave || slave == this || slave->m_role != mr_MultiplexedSlave)
        return;
    const QImage frame = m_session->store().latest(slot).image;
    if (!frame.isNull())
        slave->feedFromMaster(this, frame);
}

void CameraView::releaseSlot(int slot)
{
    if (CameraView *slave = viewsById().value(m_slots[slot]))
        slave->releaseFromMaster(this);
}

void CameraView::feedFromMaster(CameraView *master, const QImage &frame)
{
    m_master = master;
    showFrame(frame);
}

void CameraView::releaseFromMaster(CameraView *master)
{
    // Only the master that last fed this slave can release it; a release from any other view is
    // ignored.
    if (m_master != master)
        return;
    m_master = nullptr;
    showFrame(QImage());
}

// The running master whose slot holds this slave.
CameraView *CameraView::master() const
{
    // Both sides must agree: the slave points at the master, and that running master has the
    // slave's id in one of its slots.
    if (m_role != mr_MultiplexedSlave || !m_master || m_master->m_role != mr_MultiplexedMaster
        || !m_master->m_session)
        return nullptr;
    for (int id : m_master->m_slots)
        if (id == m_id)
            return m_master;
    return nullptr;
}

bool CameraView::isPreviewing() const
{
    if (m_role == mr_MultiplexedSlave) {
        const CameraView *m = master();
        return m && m->m_running;
    }
    return m_running;
}

int CameraView::frameIntervalMs() const
{
    if (const CameraView *m = master())
        return m->frameIntervalMs();
    // Without its own session, and with no master, the interval is 0.
    return m_session ? m_session->frameIntervalMs() : 0;
}

QImage CameraView::frameForCapture() const
{
    if (const CameraView *m = master()) {
        // master() has already found this view's id in the master's slots, so this index is always
        // a valid slot.
        const int slot = int(std::find(m->m_slots.begin(), m->m_slots.end(), m_id) - m->m_slots.begin());
        return freshFrame(m->m_session->store(), slot, m->frameIntervalMs());
    }
    if (m_role == mr_MultiplexedSlave || !m_session)
        return QImage();
    const FrameStore &store = m_session->store();
    const int interval = m_session->frameIntervalMs();
    if (m_role == mr_NotMultiplexed)
        return freshFrame(store, m_input, interval);
    // In the mosaic roles, nothing is returned unless freshFrame for input -1 yields an image. The
    // cells themselves are the latest of each input, taken without waiting.
    if (freshFrame(store, -1, interval).isNull())
        return QImage();
    std::array<QImage, MosaicSlots> cells;
    for (int i = 0; i < MosaicSlots; ++i)
        cells[i] = store.latest(i).image;
    return composeMosaic(cells, m_device.sizes.value(m_size));
}

bool CameraView::FrameCaptureToFile(int destination, const QString &fileName)
{
    if (destination != fc_JpegFile) {
        log(destinationUnavailable(destination));
        return false;
    }
    // An empty path means the name does not point at a file. Each failed check is logged, and the
    // capture stops there.
    const QString path = captureFilePath(fileName, m_storagePath);
    if (path.isEmpty()) {
        log(namesNoFile(fileName));
        return false;
    }
    const QImage frame = frameForCapture();
    if (frame.isNull()) {
        log(noRunningPreview());
        return false;
    }
    QString error;
    if (!writeJpegFile(frame, path, &error)) {
        log(notWritten(path, error));
        return false;
    }
    return true;
}

QList<bool> CameraView::FrameCapturesToFiles(int destination, const QList<Shot> &shots)
{
    QList<bool> results(shots.size(), false);
    if (destination != fc_JpegFile) {
        for (const Shot &shot : shots)
            shot.view->log(destinationUnavailable(destination));
        return results;
    }
    // The workers only read the views and their frame stores: this thread
    // waits for them and changes nothing meanwhile. Their messages are
    // logged afterwards, here, where OnLog belongs.
    QList<QString> messages(shots.size());
    std::vector<std::future<bool>> work;
    // Starts one worker per shot. Each worker writes only its own entry in messages, and its
    // result comes back through its future.
    for (qsizetype i = 0; i < shots.size(); ++i)
        work.push_back(std::async(std::launch::async, [&shots, &messages, i] {
            const CameraView *view = shots[i].view;
            const QString path = captureFilePath(shots[i].fileName, view->m_storagePath);
            if (path.isEmpty()) {
                messages[i] = namesNoFile(shots[i].fileName);
                return false;
            }
            const QImage frame = view->frameForCapture();
            if (frame.isNull()) {
                messages[i] = noRunningPreview();
                return false;
            }
            QString error;
            if (!writeJpegFile(frame, path, &error)) {
                messages[i] = notWritten(path, error);
                return false;
            }
            return true;
        }));
    for (qsizetype i = 0; i < shots.size(); ++i) {
        // get() waits for worker i before messages[i] is read, so every message is complete when
        // it is logged.
        results[i] = work[size_t(i)].get();
        if (!messages[i].isEmpty())
            shots[i].view->log(messages[i]);
    }
    return results;
}

bool CameraView::DeviceSettingsDialog(int kind)
{
    if (kind != dk_DeviceProperties) {
        log(QStringLiteral("O tipo de janela de ajustes %1 não está disponível").arg(kind));
        return false;
    }
    if (!hasOwnDevice()) {
        log(QStringLiteral("Nenhum dispositivo de vídeo selecionado"));
        return false;
    }
    DeviceSettingsWindow dialog(m_device, this);
    // A device offering no controls gets no dialog at all.
    if (dialog.controlCount() == 0) {
        log(QStringLiteral("%1 não oferece ajustes").arg(m_device.name));
        return false;
    }
    // Modal. The result is true however the dialog is closed.
    dialog.exec();
    return true;
}

bool CameraView::Display_FullScreen() const
{
    return m_fullScreen && m_fullScreen->isVisible();
}

void CameraView::setDisplay_FullScreen(bool on)
{
    if (!on) {
        // Because the window deletes itself on close, the QPointer is null afterwards. A later
        // call then makes a new window.
        if (m_fullScreen)
            m_fullScreen->close();
        return;
    }
    if (!m_fullScreen)
        m_fullScreen = new FullScreenWindow(this);
    // Opens on the screen the view is on, if it has one.
    if (QScreen *s = screen())
        m_fullScreen->setScreen(s);
    m_fullScreen->showFullScreen();
    m_fullScreen->raise();
    m_fullScreen->activateWindow();
}

void CameraView::paintEvent(QPaintEvent *)
{
    // A view without a picture lets the panel it stands on show through.
    if (m_frame.isNull())
        return;
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    drawFitted(p, rect(), m_frame);
}

void CameraView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void CameraView::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release, and the release must land inside the view.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit OnClick(this);
}

void CameraView::log(const QString &message)
{
    emit OnLog(this, message);
}

} // namespace zvideo
