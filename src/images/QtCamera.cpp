/*
 * Wraps Qt Multimedia as a Camera: one capture session feeds a video sink whose frames are turned
 * into images and emitted, and start() binds a newly made QCamera for the chosen device to that
 * session, replacing any earlier one.
 */
#include "Camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace images {

namespace {

// The platform's cameras through Qt Multimedia; frames arrive on the GUI thread.
class QtCamera : public Camera {
public:
    QtCamera()
    {
        m_session.setVideoSink(&m_sink);
        // Frames that convert to no image are dropped.
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            const QImage image = f.toImage();
            if (!image.isNull())
                emit frame(image);
        });
    }
    ~QtCamera() override { stop(); }

    QStringList devices() override
    {
        QStringList names;
        for (const QCameraDevice& d : QMediaDevices::videoInputs())
            names << d.description();
        return names;
    }
    bool start(const QString& device) override
    {
        // Stopping first leaves at most one camera bound to the session.
        stop();
        for (const QCameraDevice& d : QMediaDevices::videoInputs()) {
            if (d.description().trimmed() != device)
                continue;
            m_camera = std::make_unique<QCamera>(d);
            m_session.setCamera(m_camera.get());
            m_camera->start();
            // An error right after start() unbinds the camera again and reports failure.
            if (m_camera->error() == QCamera::NoError)
                return true;
            stop();
            return false;
        }
        return false;
    }
    void stop() override
    {
        if (!m_camera)
            return;
        m_camera->stop();
        // The session lets go of the camera before it is destroyed.
        m_session.setCamera(nullptr);
        m_camera.reset();
    }

private:
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
};

} // namespace

std::unique_ptr<Camera> platformCamera()
{
    return std::make_unique<QtCamera>();
}

} // namespace images
