/*
 * Runs the photo window: it lists the camera's devices, turns one on and keeps the newest frame it
 * sends, and a 400 ms timer draws that frame in the preview. "Capturar/Salvar" encodes the current
 * frame as a JPEG in memory and inserts it into IMAGENS under the owner code in IndiceImagens,
 * then closes the window. photograph() reopens the window after each stored picture while "Manter
 * a tela aberta" is ticked. The JPEG quality and the chosen device are read from config.ini in the
 * executable's directory when the window is built, and written back on closing only when they
 * changed. Cameras come from makeCamera(), which a test can redirect with setCameraMaker().
 */
#include "TFotografar.h"

#include "Camera.h"

#include <data/Clock.h>
#include <data/IniFile.h>
#include <data/Prompter.h>
#include <data/Session.h>
#include <data/Sgbd.h>
#include <db/Statement.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>

namespace images {

namespace {

// A function-local static, so the maker is built on first use and every call shares the same slot;
// empty until setCameraMaker fills it.
std::function<std::unique_ptr<Camera>()>& cameraMaker()
{
    static std::function<std::unique_ptr<Camera>()> maker;
    return maker;
}

// No camera support on this platform: no devices, nothing starts.
class NoCamera : public Camera {
public:
    QStringList devices() override { return {}; }
    bool start(const QString&) override { return false; }
    void stop() override {}
};

#ifdef BENSAT_QT_CAMERA
} // namespace
std::unique_ptr<Camera> platformCamera();
namespace {
#endif

const QString kConfig = QStringLiteral("Config"), kQuality = QStringLiteral("JPGQuality");
const QString kWebcam = QStringLiteral("WEBCAM"), kDevice = QStringLiteral("Device");

} // namespace

// A maker that has been set wins; otherwise the platform camera when built with BENSAT_QT_CAMERA,
// or a NoCamera that has no devices and never starts.
std::unique_ptr<Camera> makeCamera()
{
    if (cameraMaker())
        return cameraMaker()();
#ifdef BENSAT_QT_CAMERA
    return platformCamera();
#else
    return std::make_unique<NoCamera>();
#endif
}

// Passing an empty function restores the default choice in makeCamera.
void setCameraMaker(std::function<std::unique_ptr<Camera>()> maker)
{
    cameraMaker() = std::move(maker);
}

TFotografar::TFotografar(const Context& context, std::unique_ptr<Camera> camera, QWidget* parent)
    : QDialog(parent), m_c(context), m_camera(std::move(camera)),
      m_config(std::make_unique<data::IniFile>(QDir(context.sgbd.exeDir()).filePath(QStringLiteral("config.ini"))))
{
    setObjectName(QStringLiteral("TFotografar"));
    setWindowTitle(QStringLiteral("Fotografia"));
    auto* layout = new QGridLayout(this);
    m_img1 = new QLabel(this);
    m_img1->setObjectName(QStringLiteral("img1"));
    m_img1->setMinimumSize(320, 240);
    m_img1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_img1, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Webcam Status:"), this), 1, 0);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbl_camstatus"));
    layout->addWidget(m_status, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Dispositivos:"), this), 2, 0);
    m_devices = new QComboBox(this);
    m_devices->setObjectName(QStringLiteral("cbb1"));
    layout->addWidget(m_devices, 2, 1, 1, 3);
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_ligar = button("btnLigar", "Ligar");
    m_desligar = button("btnDesligar", "Desligar");
    m_iniciar = button("btnIniciar", "Iniciar camera");
    m_capturar = button("btnCapturar", "Capturar/Salvar");
    layout->addWidget(m_ligar, 3, 0);
    layout->addWidget(m_desligar, 3, 1);
    layout->addWidget(m_iniciar, 3, 2);
    layout->addWidget(m_capturar, 3, 3);
    layout->addWidget(new QLabel(QStringLiteral("Qualidade das imagens JPG:"), this), 4, 0);
    m_quality = new QSlider(Qt::Horizontal, this);
    m_quality->setObjectName(QStringLiteral("trckbr1"));
    m_quality->setRange(1, 100);
    layout->addWidget(m_quality, 4, 1, 1, 2);
    m_qualityEdit = new QLineEdit(this);
    m_qualityEdit->setObjectName(QStringLiteral("edt2"));
    // Allows zero to three digits, so the box may be empty while typing; the range 1–100 is
    // enforced by the textEdited handler, not here.
    m_qualityEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), m_qualityEdit));
    layout->addWidget(m_qualityEdit, 4, 3);
    m_manter = new QCheckBox(QStringLiteral("Manter a tela aberta"), this);
    m_manter->setObjectName(QStringLiteral("chkManter"));
    layout->addWidget(m_manter, 5, 0, 1, 4);

    // Comparing before setting keeps the box from being rewritten with the text it already holds.
    connect(m_quality, &QSlider::valueChanged, this, [this](int v) {
        if (m_qualityEdit->text() != QString::number(v))
            m_qualityEdit->setText(QString::number(v));
    });
    // textEdited fires only for the user's typing, not for setText, so the rewrite below does not
    // loop. Typing "250" clamps to 100 and the box shows "100"; "0" becomes 1.
    connect(m_qualityEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty())
            return;
        const int v = std::clamp(text.toInt(), 1, 100);
        if (text != QString::number(v))
            m_qualityEdit->setText(QString::number(v));
        m_quality->setValue(v);
    });
    // Leaving the edit empty keeps the track bar's value.
    connect(m_qualityEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_qualityEdit->text().isEmpty())
            m_qualityEdit->setText(QString::number(m_quality->value()));
    });
    connect(m_ligar, &QPushButton::clicked, this, [this] { ligar(); });
    connect(m_desligar, &QPushButton::clicked, this, [this] { desligar(); });
    connect(m_iniciar, &QPushButton::clicked, this, [this] {
        m_preview = true;
        showFrame();
    });
    connect(m_capturar, &QPushButton::clicked, this, [this] { capturar(); });
    // A camera sends tens of frames a second; drawing each one would keep the GUI thread
    // busy for nothing, so a frame is only kept here and the timer draws the newest.
    connect(m_camera.get(), &Camera::frame, this, [this](const QImage& image) {
        if (!m_activated)
            return;
        m_frame = image;
        m_frameShown = false;
    });
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &TFotografar::tick);

    // Missing or unreadable values fall back safely: the default "100" is used when the key is
    // absent, and text that is not a number gives 0, which the clamp raises to 1.
    const int quality = std::clamp(m_config->value(kConfig, kQuality, QStringLiteral("100")).trimmed().toInt(), 1, 100);
    m_quality->setValue(quality);
    m_qualityEdit->setText(QString::number(quality));
    m_devices->addItems(m_camera->devices());
    // findText returns -1 when the saved device is not in the list, which leaves nothing selected;
    // ligar then sees an empty name and keeps the camera off.
    m_devices->setCurrentIndex(m_devices->findText(m_config->value(kWebcam, kDevice), Qt::MatchExactly));
    m_desligar->setEnabled(false);
    setStatus(false);
}

TFotografar::~TFotografar()
{
    // The camera is stopped only when it was started.
    if (m_activated)
        m_camera->stop();
}

bool TFotografar::manterAberta() const
{
    return m_manter->isChecked();
}

void TFotografar::setStatus(bool on)
{
    m_status->setText(on ? QStringLiteral("Ligada") : QStringLiteral("Desligada"));
    QPalette p = m_status->palette();
    p.setColor(QPalette::WindowText, on ? QColor(0, 128, 0) : QColor(255, 0, 0));
    m_status->setPalette(p);
}

void TFotografar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing starts with nothing stored, so a showing closed without a capture reports -1 to
    // photograph().
    m_stored = -1;
    if (!m_activated)
        ligar();
}

void TFotografar::tick()
{
    // With the box ticked, the preview is forced back on at every tick.
    if (m_manter->isChecked())
        m_preview = true;
    showFrame();
}

void TFotografar::showFrame()
{
    // Draws at most once per frame received: the frame callback clears m_frameShown, and this sets
    // it again.
    if (!m_activated || !m_preview || m_frame.isNull() || m_frameShown)
        return;
    m_img1->setPixmap(QPixmap::fromImage(m_frame));
    m_frameShown = true;
}

void TFotografar::ligar()
{
    const QString device = m_devices->currentText().trimmed();
    // Clears the previous session's frame so capturar cannot store a stale picture before the
    // camera sends a new one.
    m_frame = QImage();
    // The camera counts as on only when a device is chosen and start succeeds. On failure the
    // status shows "Desligada", Ligar stays enabled and no timer runs.
    m_activated = !device.isEmpty() && m_camera->start(device);
    setStatus(m_activated);
    m_ligar->setEnabled(!m_activated);
    m_desligar->setEnabled(m_activated);
    if (m_activated)
        m_timer->start();
}

void TFotografar::desligar()
{
    m_ligar->setEnabled(true);
    m_desligar->setEnabled(false);
    // The timer stops first, so no tick can draw while the camera is being stopped.
    m_timer->stop();
    if (m_activated)
        m_camera->stop();
    m_activated = false;
    m_frame = QImage();
    setStatus(false);
    m_img1->clear();
}

void TFotografar::capturar()
{
    // Guards against a second press while a capture is still in progress.
    if (m_capturing)
        return;
    m_capturing = true;
    m_capturar->setEnabled(false);
    // No preview redraw between the press and the picture taken.
    m_timer->stop();
    // Its destructor runs on every return below, including the early warnings and a failed JPEG
    // encode, so the button is always re-enabled. After a successful capture desligar has already
    // cleared m_activated, so the timer stays stopped.
    struct Reenable {
        TFotografar* w;
        ~Reenable()
        {
            w->m_capturar->setEnabled(true);
            w->m_capturing = false;
            // A capture that took no picture leaves the camera on, and its preview going.
            if (w->m_activated)
                w->m_timer->start();
        }
    } reenable{this};
    if (!m_activated) {
        m_c.prompter.warning(QStringLiteral("A Webcam precisa estar ligada!"));
        return;
    }
    if (m_frame.isNull()) {
        m_c.prompter.warning(QStringLiteral("Nenhuma imagem recebida da câmera."));
        return;
    }
    // Encoded in memory: no file left by an earlier capture can be stored in its place.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Converted to RGB32 before saving; the slider value, 1 to 100, is passed as the JPEG
        // quality. If saving fails, the window stays open with nothing stored.
        if (!m_frame.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", m_quality->value()))
            return;
    }
    // Only the first capture of a showing is stored; photograph() sets primeiraVez to true again
    // before each exec.
    if (primeiraVez) {
        primeiraVez = false;
        m_stored = store(jpeg);
    }
    // The camera is turned off before accept, so done() finds it already off.
    desligar();
    accept();
}

int TFotografar::store(const QByteArray& jpeg)
{
    // The IMAGENS row is written through the Imagens database's transaction; TIPO holds the owner
    // code, and both DATA1 (date and time) and DATA (date only) come from the same clock reading.
    db::Transaction& tr = m_c.sgbd.transaction(data::Db::Imagens);
    db::Statement st(tr, QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, IMAGEM, ARQUIVO, USER1, DATA1, DATA, EXTENSAO) VALUES "
                                        "(:TIPO, :NOME, :IMAGEM, :ARQUIVO, :USER1, :DATA1, :DATA, :EXTENSAO)\nRETURNING NUMERO"));
    const QDateTime now = m_c.clock.now();
    st.setParam(QStringLiteral("TIPO"), IndiceImagens);
    st.setParam(QStringLiteral("NOME"), QStringLiteral("FOTO"));
    st.setParam(QStringLiteral("IMAGEM"), jpeg);
    st.setParam(QStringLiteral("ARQUIVO"), QStringLiteral("Fotografia do Paciente"));
    st.setParam(QStringLiteral("USER1"), m_c.session.userCode);
    st.setParam(QStringLiteral("DATA1"), now);
    st.setParam(QStringLiteral("DATA"), now.date());
    st.setParam(QStringLiteral("EXTENSAO"), QStringLiteral("JPG"));
    st.execute();
    // commitRetaining commits the row and keeps the transaction open for later statements.
    tr.commitRetaining();
    // The first column of the RETURNING NUMERO row is the new item's number.
    return st.value(0).toInt();
}

void TFotografar::done(int result)
{
    if (m_activated)
        desligar();
    const QString quality = QString::number(m_quality->value());
    // Config keys are written only when their value differs from what is stored, so closing the
    // window unchanged leaves config.ini untouched.
    if (m_config->value(kConfig, kQuality) != quality)
        m_config->setValue(kConfig, kQuality, quality);
    const QString device = m_devices->currentText();
    // The device is saved only when one is selected; with index -1 the saved choice is kept.
    if (m_devices->currentIndex() >= 0 && m_config->value(kWebcam, kDevice) != device)
        m_config->setValue(kWebcam, kDevice, device);
    QDialog::done(result);
}

// Example: two pictures with the box ticked, then Cancel: the first exec stores item A, there is a
// beep and shown(A) runs; the second stores B, and shown(B) runs; the third exec ends with
// m_stored -1, so B is returned.
int TFotografar::photograph(const QString& owner, const std::function<void(int)>& shown)
{
    int last = -1;
    for (;;) {
        IndiceImagens = owner;
        primeiraVez = true;
        exec();
        if (m_stored < 0)
            return last;
        last = m_stored;
        if (!manterAberta())
            return last;
        QApplication::beep();
        if (shown)
            shown(last);
    }
}

} // namespace images

#include "moc_Camera.cpp"
