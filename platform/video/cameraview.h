#pragma once
// A live camera view. Its operations carry the names the desk's camera code
// uses. Capture runs on a worker thread per running device; frames and events
// reach the user-interface thread queued, so OnPreviewStarted, OnInactive and
// OnClick are always raised there, between other events.
#include "devices.h"
#include "videotypes.h"
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

namespace zvideo {

class CaptureSession;
class FullScreenWindow;

class CameraView : public QWidget {
    Q_OBJECT
public:
    explicit CameraView(QWidget *parent = nullptr);
    ~CameraView() override;

    int VideoSource() const { return m_videoSource; }
    void setVideoSource(int source);

    // Position in VideoDeviceList(); -1 for none. Selecting another device
    // rebuilds a running preview on it, or stops it when the device is gone.
    int VideoDevice() const { return m_devicePosition; }
    void setVideoDevice(int position);

    // Lists of the selected device and the chosen positions in them. A setter
    // given a position outside its list keeps the setting and only logs.
    QStringList VideoInputs() const { return m_device.inputs; }
    int VideoInput() const { return m_input; }
    void setVideoInput(int position);
    QStringList VideoSizeList() const;
    int VideoSize() const { return m_size; }
    void setVideoSize(int position);
    QStringList VideoSubtypeList() const { return m_device.subtypes; }
    int VideoSubtype() const { return m_subtype; }
    void setVideoSubtype(int position);
    // The standards of the chosen input; each input keeps a standard of its own,
    // which a master applies whenever it switches to that input.
    QStringList AnalogStandardList() const;
    int AnalogStandardIndex() const;
    void setAnalogStandardIndex(int position);

    int MultiplexedRole() const { return m_role; }
    void setMultiplexedRole(int role);
    // Milliseconds of frames dropped after a master or mosaic switches input.
    int MultiplexedStabilizationDelay() const { return m_stabilizationDelay; }
    void setMultiplexedStabilizationDelay(int ms);

    // Names this view to a master; unique in the process, never 0.
    int GrabberInstanceId() const { return m_id; }
    // On a master: slot 0..3 shows input 0..3 of its device in the slave with
    // that id. A slave sits in one slot at a time.
    bool BindMosaicSlot(int slot, int grabberInstanceId);
    int MosaicSlotBinding(int slot) const;

    // Returns false when the preview cannot even be tried (no device, device
    // busy, slave without master); an open that fails later on the worker
    // only logs. OnPreviewStarted follows once frames flow. A slave has no
    // preview of its own: it runs while a running master feeds it.
    bool StartPreview();
    void StopPreview();

    // The device's own controls (kind 0); modal. False when there are none.
    bool DeviceSettingsDialog(int kind);

    // Writes the frame on view as a JPEG of quality 100 (fc_JpegFile only).
    // Uses the latest frame held, waiting at most one frame time for a fresh
    // one; false and no file without a running preview or when the file
    // cannot be written.
    bool FrameCaptureToFile(int destination, const QString &fileName);

    // Several views' FrameCaptureToFile at once: each file is picked, encoded
    // and written on a thread of its own, so the caller waits about as long
    // as for the slowest one. Returns when every file is written or given
    // up, with one result per shot in the order given.
    struct Shot {
        CameraView *view;
        QString fileName;
    };
    static QList<bool> FrameCapturesToFiles(int destination, const QList<Shot> &shots);

    QString StoragePath() const { return m_storagePath; }
    void setStoragePath(const QString &folder) { m_storagePath = folder; }

    // Shows the video alone on the whole screen; Esc or a click there leaves it.
    bool Display_FullScreen() const;
    void setDisplay_FullScreen(bool on);

    bool isPreviewing() const;
    QImage currentFrame() const { return m_frame; }
    int frameIntervalMs() const;

    QSize sizeHint() const override { return QSize(320, 240); }

signals:
    void OnClick(zvideo::CameraView *sender);
    void OnPreviewStarted(zvideo::CameraView *sender);
    void OnInactive(zvideo::CameraView *sender);
    // Refusals and device failures, which the views otherwise keep to themselves.
    void OnLog(zvideo::CameraView *sender, const QString &message);
    void FrameShown(zvideo::CameraView *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool hasOwnDevice() const { return m_devicePosition >= 0 && m_role != mr_MultiplexedSlave; }
    StreamConfig streamConfig() const;
    bool launchSession();
    void teardownSession();
    void rebuild();
    void stopRunning();
    void onSessionStarted(quint64 generation);
    void onSessionFailed(quint64 generation, const QString &error);
    void onFramesReady(quint64 generation);
    void showFrame(const QImage &frame);
    void feedSlot(int slot);
    void releaseSlot(int slot);
    void feedFromMaster(CameraView *master, const QImage &frame);
    void releaseFromMaster(CameraView *master);
    CameraView *master() const;
    QImage frameForCapture() const;
    void log(const QString &message);
    void refuse(const char *setting, int position, qsizetype count);

    const int m_id;
    int m_videoSource = vs_VideoCaptureDevice;
    int m_devicePosition = -1;
    DeviceDescription m_device;
    int m_input = -1;
    int m_size = -1;
    int m_subtype = -1;
    QList<int> m_standardOfInput;
    int m_role = mr_NotMultiplexed;
    int m_stabilizationDelay = 0;
    std::array<int, MosaicSlots> m_slots{};
    QString m_storagePath;

    std::unique_ptr<CaptureSession> m_session;
    quint64 m_generation = 0;
    bool m_running = false;          // OnPreviewStarted raised, OnInactive not yet
    QPointer<CameraView> m_master;   // the master feeding this slave
    QImage m_frame;
    bool m_pressed = false;
    QPointer<FullScreenWindow> m_fullScreen;
};

} // namespace zvideo
