/*
 * Drives the photo window through a fake camera and checks four things: the camera status, the
 * device and JPEG quality kept in config.ini, capture storing at most one picture per showing, and
 * the preview timer and the kept-open series. Each test builds the window with window(), which
 * writes the device and quality into config.ini before the window is created. It also keeps a
 * pointer to the fake camera so the test can send frames and read which device is running. The
 * helpers find named children and press buttons from the keyboard only when they are enabled. A
 * last test checks that the platform camera refuses a device that is not there.
 */
#include "ImageFixture.h"

#include <data/IniFile.h>
#include <images/TFotografar.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

using namespace imagetest;

namespace {

class PhotoTest : public BankFixture {
protected:
    // A new IniFile is opened on every call, so a read made after a window has closed sees
    // whatever that window saved.
    data::IniFile config() { return data::IniFile(QDir(sgbd->exeDir()).filePath(QStringLiteral("config.ini"))); }
    std::unique_ptr<images::TFotografar> window(const QString& device, const QString& quality = {})
    {
        // The settings are written before the window is built, so the window finds the chosen
        // device and quality in the file.
        data::IniFile ini = config();
        ini.setValue(QStringLiteral("WEBCAM"), QStringLiteral("Device"), device);
        // An empty quality leaves the saved value alone; the second half of the first test relies
        // on the "2" a previous window stored.
        if (!quality.isEmpty())
            ini.setValue(QStringLiteral("Config"), QStringLiteral("JPGQuality"), quality);
        auto cam = std::make_unique<FakeCamera>();
        // The raw pointer is taken before ownership moves into the window, so it is usable only
        // while that window lives.
        camera = cam.get();
        auto w = std::make_unique<images::TFotografar>(images::TFotografar::Context{*sgbd, prompter, session, clock}, std::move(cam));
        // This value becomes the tipo of every row the window stores, as the capture test checks.
        w->IndiceImagens = QStringLiteral("bensa12");
        return w;
    }
    template <typename T>
    static T* child(QWidget* w, const char* name)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        auto* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void press(QWidget* w, const char* name)
    {
        auto* b = child<QPushButton>(w, name);
        // An ASSERT failure here returns only from press(), and the disabled button is then never
        // clicked.
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::keyClick(b, Qt::Key_Space);
    }
    static std::pair<QString, QColor> status(QWidget* w)
    {
        auto* l = child<QLabel>(w, "lbl_camstatus");
        // The text and the WindowText colour come back as one pair, so a single EXPECT_EQ checks
        // both.
        return {l->text(), l->palette().color(QPalette::WindowText)};
    }

    // Null until window() runs, and pointing into the window built last.
    FakeCamera* camera = nullptr;
};

TEST_F(PhotoTest, StatusDevicesAndQualityKeptInConfig)
{
    {
        auto w = window(QStringLiteral("Cam B"), QStringLiteral("40"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Fotografia"));
        // Before show() the camera is off and the status is red; showing starts the saved device
        // and turns it green.
        EXPECT_EQ(status(w.get()), std::make_pair(QStringLiteral("Desligada"), QColor(255, 0, 0)));
        w->show();
        EXPECT_EQ(camera->running, QStringLiteral("Cam B"));
        EXPECT_EQ(status(w.get()), std::make_pair(QStringLiteral("Ligada"), QColor(0, 128, 0)));
        EXPECT_FALSE(child<QPushButton>(w.get(), "btnLigar")->isEnabled());

        auto* edit = child<QLineEdit>(w.get(), "edt2");
        auto* track = child<QSlider>(w.get(), "trckbr1");
        EXPECT_EQ(edit->text(), QStringLiteral("40"));
        EXPECT_EQ(track->value(), 40);
        const struct {
            const char* typed;
            const char* shown;
            int value;
        } edits[] = {{"250", "100", 100}, {"0", "1", 1}, {"7a5", "75", 75}};
        for (const auto& e : edits) {
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(e.typed));
            EXPECT_EQ(edit->text(), QString::fromLatin1(e.shown)) << e.typed;
            EXPECT_EQ(track->value(), e.value) << e.typed;
        }
        // The slider drives the edit too: Home gives 1 and Right then gives 2, the quality that
        // ends up saved.
        QTest::keyClick(track, Qt::Key_Home);
        EXPECT_EQ(edit->text(), QStringLiteral("1"));
        QTest::keyClick(track, Qt::Key_Right);
        EXPECT_EQ(edit->text(), QStringLiteral("2"));

        press(w.get(), "btnDesligar");
        EXPECT_TRUE(camera->running.isEmpty());
        EXPECT_EQ(status(w.get()).first, QStringLiteral("Desligada"));
        auto* devices = child<QComboBox>(w.get(), "cbb1");
        // Index 0 is expected to be "Cam A", the device the config holds once the window is gone.
        devices->setCurrentIndex(0);
        w->reject();
    }
    // The window is destroyed at the closing brace, and these reads show that rejecting it still
    // saved the quality and the chosen device.
    EXPECT_EQ(config().value(QStringLiteral("Config"), QStringLiteral("JPGQuality")), QStringLiteral("2"));
    EXPECT_EQ(config().value(QStringLiteral("WEBCAM"), QStringLiteral("Device")), QStringLiteral("Cam A"));

    // A saved camera no longer attached selects none and stays off, silently.
    auto w = window(QStringLiteral("Gone"));
    w->show();
    EXPECT_EQ(child<QComboBox>(w.get(), "cbb1")->currentIndex(), -1);
    EXPECT_EQ(status(w.get()), std::make_pair(QStringLiteral("Desligada"), QColor(255, 0, 0)));
    // The quality of 2 from the first window is read back by this new one.
    EXPECT_EQ(child<QLineEdit>(w.get(), "edt2")->text(), QStringLiteral("2"));
    press(w.get(), "btnCapturar");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("A Webcam precisa estar ligada!")});
    w->reject();
    // With no device selected, closing keeps the saved name rather than clearing it.
    EXPECT_EQ(config().value(QStringLiteral("WEBCAM"), QStringLiteral("Device")), QStringLiteral("Gone"));
    EXPECT_TRUE(rows().empty());
}

TEST_F(PhotoTest, OnePhotoStoredPerShowingAtTheChosenQuality)
{
    auto w = window(QStringLiteral("Cam A"), QStringLiteral("100"));
    w->show();
    // No frame yet: nothing stored, the window stays.
    press(w.get(), "btnCapturar");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Nenhuma imagem recebida da câmera.")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(rows().empty());

    // The patterned frame compresses very differently at quality 100 and at quality 1, which the
    // size check at the end depends on.
    QImage frame(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            frame.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x ^ y) * 11) % 256));
    camera->send(frame);
    press(w.get(), "btnCapturar");
    // A successful capture hides the window and stops the camera.
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(camera->running.isEmpty());
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(w->stored(), all[0].numero);
    EXPECT_EQ(all[0].tipo, QStringLiteral("bensa12"));
    EXPECT_EQ(all[0].nome, QStringLiteral("FOTO"));
    EXPECT_EQ(all[0].extensao, QStringLiteral("JPG"));
    EXPECT_EQ(all[0].user1, session.userCode);
    QImage stored;
    // The stored bytes must decode as JPEG at the frame's 160x120 size.
    ASSERT_TRUE(stored.loadFromData(all[0].imagem, "JPEG"));
    EXPECT_EQ(stored.size(), frame.size());

    // Shown again without the bank starting a new picture: the capture stores nothing.
    w->show();
    camera->send(frame);
    press(w.get(), "btnCapturar");
    EXPECT_EQ(rows().size(), 1u);

    // A new showing at quality 1: a much smaller picture, and the quality remembered.
    w->primeiraVez = true;
    w->show();
    auto* edit = child<QLineEdit>(w.get(), "edt2");
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1"));
    camera->send(frame);
    press(w.get(), "btnCapturar");
    all = rows();
    ASSERT_EQ(all.size(), 2u);
    // At quality 1 the picture must be under a third of the size stored at quality 100.
    EXPECT_LT(all[1].imagem.size() * 3, all[0].imagem.size());
    EXPECT_EQ(config().value(QStringLiteral("Config"), QStringLiteral("JPGQuality")), QStringLiteral("1"));
}

TEST_F(PhotoTest, ThePreviewIsDrawnByTheTimerWhileTheCameraIsOn)
{
    auto w = window(QStringLiteral("Cam A"));
    auto* preview = child<QLabel>(w.get(), "img1");
    QTimer* timer = w->previewTimer();
    // The preview timer fires every 400 ms and is idle until the window shows.
    EXPECT_EQ(timer->interval(), 400);
    EXPECT_FALSE(timer->isActive());
    w->show();
    EXPECT_TRUE(timer->isActive());

    // Frames are only kept; the tick draws the newest.
    camera->send(picture(40, 30, Qt::red));
    camera->send(picture(40, 30, Qt::blue));
    EXPECT_TRUE(preview->pixmap().isNull());
    // tick() is called directly, so the test does not wait for the timer.
    w->tick();
    ASSERT_FALSE(preview->pixmap().isNull());
    EXPECT_EQ(preview->pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));

    press(w.get(), "btnDesligar");
    EXPECT_FALSE(timer->isActive());
    camera->send(picture(40, 30, Qt::green));
    w->tick();
    // After switching off, a tick leaves the preview empty even though a blue frame was drawn
    // earlier.
    EXPECT_TRUE(preview->pixmap().isNull());

    press(w.get(), "btnLigar");
    EXPECT_TRUE(timer->isActive());
    // A press with no frame yet leaves the camera, and so the timer, on.
    press(w.get(), "btnCapturar");
    EXPECT_TRUE(timer->isActive());
    camera->send(picture(40, 30, Qt::green));
    w->tick();
    EXPECT_EQ(preview->pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
    // Now a frame is present, so the capture stores a row and stops the camera, and with it the
    // timer.
    press(w.get(), "btnCapturar");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(rows().size(), 1u);

    // A camera that does not start leaves the timer off.
    camera->names.clear();
    w->primeiraVez = true;
    w->show();
    EXPECT_EQ(status(w.get()).first, QStringLiteral("Desligada"));
    EXPECT_FALSE(timer->isActive());
}

TEST_F(PhotoTest, KeptOpenTheWindowTakesASeriesUntilClosedWithoutAPicture)
{
    auto w = window(QStringLiteral("Cam B"));
    // With this box checked, the window shows again after each stored picture until it is closed
    // without one.
    child<QCheckBox>(w.get(), "chkManter")->setChecked(true);
    int showings = 0;
    // photograph() returns only after the series ends, so each step is queued as a zero-delay
    // timer that runs while it waits; a step that finds the window hidden queues itself again.
    std::function<void()> step = [&] {
        if (!w->isVisible()) {
            QTimer::singleShot(0, step);
            return;
        }
        // The fourth showing is rejected without a capture, which ends the series after three
        // pictures.
        if (++showings > 3) {
            w->reject();
            return;
        }
        // A different red on each showing gives three distinct frames.
        camera->send(picture(40, 30, QColor(showings * 60, 0, 0)));
        press(w.get(), "btnCapturar");
        QTimer::singleShot(0, step);
    };
    QTimer::singleShot(0, step);
    QList<int> shown;
    // The callback receives each stored numero in order, and the return value is the last one.
    const int last = w->photograph(QStringLiteral("bensa3"), [&shown](int numero) { shown << numero; });
    const auto all = rows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(shown, (QList<int>{all[0].numero, all[1].numero, all[2].numero}));
    EXPECT_EQ(last, all[2].numero);
    for (const auto& r : all)
        EXPECT_EQ(r.tipo, QStringLiteral("bensa3"));
}

TEST(PlatformCamera, AnAbsentDeviceDoesNotStart)
{
    const std::unique_ptr<images::Camera> camera = images::makeCamera();
    EXPECT_FALSE(camera->start(QStringLiteral("nenhuma camera com este nome")));
    // stop() is also called after a start that failed.
    camera->stop();
}

} // namespace
