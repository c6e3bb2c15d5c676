#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

namespace data {
class Clock;
class IniFile;
class Prompter;
class TSGBD;
struct Session;
} // namespace data

namespace images {

class Camera;

// "Fotografia": takes one picture from a camera and stores it as a JPEG item of the owner
// the bank sets, at most one per showing. Keeps the camera and JPEG quality in config.ini.
// Owns its camera; the connection module, prompter, session and clock must outlive it.
class TFotografar : public QDialog {
    Q_OBJECT
public:
    struct Context {
        data::TSGBD& sgbd;
        data::Prompter& prompter;
        const data::Session& session;
        const data::Clock& clock;
    };
    TFotografar(const Context& context, std::unique_ptr<Camera> camera, QWidget* parent = nullptr);
    ~TFotografar() override;

    // Set by the bank before each showing.
    QString IndiceImagens;
    bool primeiraVez = true;
    // The item stored by the last showing, or -1.
    int stored() const { return m_stored; }
    bool manterAberta() const;
    bool activated() const { return m_activated; }

    // "Fotografar" of the bank: shows the window for the owner, again after each picture
    // while "Manter a tela aberta" stays ticked; each stored item is handed to shown. The
    // last stored item, or -1.
    int photograph(const QString& owner, const std::function<void(int)>& shown = {});

    void done(int result) override;

    // One tick of the 400 ms preview timer, which runs while the camera is on: the newest
    // frame, when there is one not yet shown, goes to the preview. Tests call it instead of waiting.
    void tick();
    QTimer* previewTimer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ligar();
    void desligar();
    void capturar();
    void setStatus(bool on);
    void showFrame();
    int store(const QByteArray& jpeg);

    Context m_c;
    std::unique_ptr<Camera> m_camera;
    std::unique_ptr<data::IniFile> m_config;
    QLabel* m_img1 = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_devices = nullptr;
    QPushButton *m_ligar = nullptr, *m_desligar = nullptr, *m_iniciar = nullptr, *m_capturar = nullptr;
    QSlider* m_quality = nullptr;
    QLineEdit* m_qualityEdit = nullptr;
    QCheckBox* m_manter = nullptr;
    QTimer* m_timer = nullptr;
    QImage m_frame;
    bool m_frameShown = false;
    bool m_activated = false;
    bool m_preview = true;
    bool m_capturing = false;
    int m_stored = -1;
};

} // namespace images
