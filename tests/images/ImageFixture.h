/*
 * Fixtures for image bank tests: a chooser answering from queues, helpers that build and write
 * pictures, a SANE test-backend setup, a camera fed by the test, and a button press done by focus
 * and Space. BankFixture builds a BancoImagens over fresh suite databases. It shares its session,
 * fixed clock and chooser with the bank. Its row helpers read and write IMAGENS through a second
 * connection, so checks see what another workstation would. Tests queue chooser answers before the
 * action that asks, then read `asked` or the rows afterwards.
 */
#pragma once

// The image bank over fresh databases, with a chooser answering from a script.
#include "support/SuiteFixture.h"

#include <data/Clock.h>
#include <data/Session.h>
#include <db/Statement.h>
#include <images/BancoImagens.h>
#include <images/Camera.h>
#include <images/Chooser.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace imagetest {

// Answers each choice from its queue; a choice nobody scripted fails the test.
class ScriptedChooser : public images::Chooser {
public:
    // Each deque answers one kind of dialog, front first. `asked` records each caption, and for
    // saves the proposed name before the caption.
    std::deque<QString> files, saves, folders;
    std::deque<int> choices;
    QStringList asked;

    QString openFile(const QString& caption, const QString&) override { return take(files, caption); }
    QString saveFile(const QString& caption, const QString& proposed) override
    {
        asked << proposed;
        return take(saves, caption);
    }
    QString folder(const QString& caption) override { return take(folders, caption); }
    // An unscripted choice fails the test and returns -1, so the code under test still gets an
    // answer.
    int choose(const QString& caption, const QStringList&) override
    {
        if (choices.empty()) {
            ADD_FAILURE() << "unexpected choice " << caption.toStdString();
            return -1;
        }
        const int c = choices.front();
        choices.pop_front();
        return c;
    }

private:
    // On an empty queue, the failure is recorded and an empty string is returned instead of
    // blocking.
    QString take(std::deque<QString>& q, const QString& caption)
    {
        asked << caption;
        if (q.empty()) {
            ADD_FAILURE() << "unexpected choice " << caption.toStdString();
            return {};
        }
        QString v = q.front();
        q.pop_front();
        return v;
    }
};

// QImage::save writes nothing for an unsupported format, leaving the array empty.
inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage picture(int w, int h, QColor colour = Qt::darkCyan)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The ASSERT returns only from this helper, so the caller goes on; QFile's destructor closes the
// file.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// SANE's test backend, alone (no network backend probed), with the devices and page asked
// for. SANE reads SANE_CONFIG_DIR once per process, so every case rewrites the same folder.
class SaneTestBackend {
public:
    explicit SaneTestBackend(int devices, const QString& readStatus = QStringLiteral("Default"), const QString& more = {})
    {
        // The static folder is shared by every instance in the process, matching SANE's single
        // read of SANE_CONFIG_DIR.
        static QTemporaryDir dir;
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
        // An empty dll.conf when devices is 0 leaves SANE with no backend, so no scanner is found.
        writeFile(dir.filePath(QStringLiteral("dll.conf")), devices > 0 ? "test\n" : "");
        // 25.5 x 50.9 mm at 100 dpi: a 100 x 200 page.
        writeFile(dir.filePath(QStringLiteral("test.conf")),
                  QStringLiteral("number_of_devices %1\nmode Color\ndepth 8\nresolution 100\ntest-picture \"Color pattern\"\n"
                                 "read-status-code \"%2\"\ntl_x 0.0\ntl_y 0.0\nbr_x 25.5\nbr_y 50.9\n")
                      .arg(devices)
                      .arg(readStatus)
                      .toUtf8() +
                      more.toUtf8());
    }
};

// A camera whose frames the test sends.
class FakeCamera : public images::Camera {
public:
    QStringList names{QStringLiteral("Cam A"), QStringLiteral("Cam B")};
    QString running;
    QStringList devices() override { return names; }
    // A device not in names fails to start and leaves running unchanged.
    bool start(const QString& device) override
    {
        if (!names.contains(device))
            return false;
        running = device;
        return true;
    }
    void stop() override { running.clear(); }
    // Emits Camera's frame signal with the given image, as a real capture would.
    void send(const QImage& image) { emit frame(image); }
};

// Presses a panel's button as a user does: focus, then Space.
inline void pressButton(QWidget* in, const char* name)
{
    // A missing or disabled button fails the test and returns from this helper before any press.
    auto* b = in->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

class BankFixture : public testsupport::SuiteFixture {
protected:
    // Builds the session with the given user id and the name "ANA". The bank is declared after
    // session, clock and chooser, so those are already constructed when it receives them.
    explicit BankFixture(int user = 1, bool demo = false)
        : SuiteFixture(demo), session{true, user, QStringLiteral("ANA"), 0},
          bank({*sgbd, prompter, session, clock, chooser, {}})
    {
    }

    struct Row {
        int numero;
        QString tipo, nome, codigo, extensao;
        QByteArray imagem;
        int user1;
    };
    // What another workstation reads.
    std::vector<Row> rows(const QString& where = QStringLiteral("1 = 1"))
    {
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        db::Statement st(tr, QStringLiteral("SELECT NUMERO, TIPO, NOME, CODIGO, EXTENSAO, IMAGEM, USER1 FROM IMAGENS WHERE ") + where +
                                 QStringLiteral(" ORDER BY NUMERO"));
        st.open();
        std::vector<Row> out;
        while (st.fetch())
            out.push_back({st.value(0).toInt(), st.asString(1).trimmed(), st.asString(2).trimmed(), st.asString(3).trimmed(),
                           st.asString(4).trimmed(), st.value(5).toByteArray(), st.value(6).toInt()});
        return out;
    }
    void insertRow(const QString& tipo, const QString& nome, const QByteArray& bytes, const QString& extensao = {})
    {
        db::Connection other = t.attach(suite, QStringLiteral("imagens"));
        db::Transaction tr(other);
        db::Statement st(tr, QStringLiteral("INSERT INTO IMAGENS (TIPO, NOME, IMAGEM, EXTENSAO, DATA) VALUES (:T, :N, :I, :E, CURRENT_DATE)"));
        st.setParam(QStringLiteral("T"), tipo);
        st.setParam(QStringLiteral("N"), nome);
        st.setParam(QStringLiteral("I"), bytes);
        // An empty extension is stored as NULL rather than as an empty string.
        st.setParam(QStringLiteral("E"), extensao.isEmpty() ? QVariant() : QVariant(extensao));
        st.execute();
        tr.commit();
    }
    // A new item of the owner, named, ready for a source.
    void newItem(const QString& nome)
    {
        // The item stays unposted until a source supplies its picture.
        bank.incluir();
        bank.dataset().field(QStringLiteral("NOME")).setValue(nome);
    }

    data::Session session;
    data::FixedClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 15))};
    ScriptedChooser chooser;
    QTemporaryDir work;
    images::BancoImagens bank;
};

} // namespace imagetest
