#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace images {

// A video capture device seen through what the photo window needs: the devices' names,
// start one by name, stop, and each new frame. The photo window owns its camera.
class Camera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QStringList devices() = 0;
    // False when that device cannot be started.
    virtual bool start(const QString& device) = 0;
    virtual void stop() = 0;

signals:
    void frame(const QImage& image);
};

// The camera the photo window takes: the platform's unless a test put a maker (nullptr
// restores the platform's).
std::unique_ptr<Camera> makeCamera();
void setCameraMaker(std::function<std::unique_ptr<Camera>()> maker);

} // namespace images
