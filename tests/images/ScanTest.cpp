/*
 * Checks the bank's scan command. With the SANE test backend it must store the first page of the
 * chosen device as a JPEG named after the item; otherwise it shows one message and stores nothing.
 * The fixture opens the bank for one owner. Each case sets the backend's device count and read
 * status, queues the device chooser's answers and describes a new item. A missing driver and a
 * scan cancelled from its progress dialog must also leave the image table unchanged.
 */
#include "ImageFixture.h"

#include <images/Scanner.h>
#include <images/TBancoImagens.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QImageReader>

using namespace imagetest;

namespace {

// Reports that no driver is loaded, with no devices and an empty page.
class NoDriver : public images::Scanner {
public:
    bool loaded() override { return false; }
    QStringList devices() override { return {}; }
    Page scan(int) override { return {}; }
};

class ScanTest : public BankFixture {
protected:
    ScanTest()
    {
        // The owner is set before open().
        bank.setOwner(QStringLiteral("bensa7"));
        bank.open();
    }
};

TEST_F(ScanTest, TheFirstPageOfTheChosenDeviceIsStoredAsJpeg)
{
    const struct {
        int devices;
        std::deque<int> choices;
        QString readStatus;
        QString message; // empty: one page stored
    } cases[] = {
        {1, {}, QStringLiteral("Default"), {}},
        {2, {1}, QStringLiteral("Default"), {}},
        {2, {-1}, QStringLiteral("Default"), QStringLiteral("Cancelado")},
        {0, {}, QStringLiteral("Default"), QStringLiteral("Nenhum scanner encontrado.")},
        {1, {}, QStringLiteral("SANE_STATUS_JAMMED"), QStringLiteral("Erro no scanner: Document feeder jammed")},
    };
    // The cases cover one device and no question, two devices with the second chosen, a cancelled
    // choice, no devices, and a jammed feeder.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.devices << " " << c.readStatus.toStdString());
        // Rows from earlier cases remain, so growth is measured from this count.
        const size_t before = rows().size();
        SaneTestBackend backend(c.devices, c.readStatus);
        chooser.choices = c.choices;
        prompter.clear();
        newItem(QStringLiteral("nota fiscal"));
        const bool stored = bank.escanear(*images::saneScanner());
        // Every queued answer must be used up; with one device none is queued, because no question
        // is asked.
        EXPECT_TRUE(chooser.choices.empty());
        EXPECT_EQ(stored, c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompter.texts(), QStringList{c.message});
            EXPECT_EQ(rows().size(), before);
            // A failed case discards its item, so the next newItem() starts clean.
            bank.cancelar();
            continue;
        }
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
        const auto all = rows();
        ASSERT_EQ(all.size(), before + 1);
        // The item's description is stored in capitals as the picture's name.
        EXPECT_EQ(all.back().nome, QStringLiteral("NOTA FISCAL"));
        EXPECT_EQ(all.back().extensao, QStringLiteral("JPG"));
        QImage page;
        ASSERT_TRUE(page.loadFromData(all.back().imagem, "JPEG"));
        EXPECT_EQ(page.size(), QSize(100, 200));
    }
}

TEST_F(ScanTest, NoDriverOrNoNameStoresNothing)
{
    NoDriver none;
    // With no item described, the description message comes first and the driver is not yet
    // reported.
    EXPECT_FALSE(bank.escanear(none));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Descreva Primeiro o documento")});
    prompter.clear();
    newItem(QStringLiteral("laudo"));
    EXPECT_FALSE(bank.escanear(none));
    // Once an item is described, the missing driver is reported.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Twain não esta instalado corretamente")});
    EXPECT_TRUE(rows().empty());
}

TEST_F(ScanTest, CancellingAScanInProgressStoresNothing)
{
    // Small reads, each slow: the page takes minutes unless the cancel reaches the reader.
    SaneTestBackend slow(1, QStringLiteral("Default"),
                         QStringLiteral("read-limit true\nread-limit-size 64\nread-delay true\nread-delay-duration 100000\n"));
    newItem(QStringLiteral("nota"));
    // Queued before escanear() opens the modal progress dialog; the timer then finds that dialog
    // and presses its only button.
    QTimer::singleShot(0, [] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(progress, nullptr);
        QTest::keyClick(progress->findChild<QPushButton*>(), Qt::Key_Space);
    });
    // The scan runs through scanWithProgress, so the dialog's cancel has to reach the slow reader.
    EXPECT_FALSE(bank.escanear(*images::saneScanner(),
                               [](images::Scanner& s, int device) { return images::scanWithProgress(s, device, nullptr); }));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Cancelado")});
    EXPECT_TRUE(rows().empty());
}

} // namespace
