#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace testsupport {

// A throw-away CA and two server certificates signed by it, made with openssl once per test
// program: one for "localhost" and 127.0.0.1, one for another host name. Lives to the end
// of the program.
struct TestCertificates {
    QString caFile;
    QString cert;
    QString key;
    QString wrongHostCert;
    QString wrongHostKey;

    static const TestCertificates& get();
};

// A real SMTP server (aiosmtpd, tests/support/smtp_peer.py) on 127.0.0.1 and a free port,
// started by the constructor and stopped by the destructor; it owns that one process and
// the folder where the messages it accepts are kept.
class SmtpPeer {
public:
    enum class Mode { Plain, StartTls, Tls };
    // DelayData holds the first message's DATA reply until release(); DropData closes the
    // first `count` connections after their first DATA without a reply or keeping the message.
    enum class Script { None, Rcpt550, Data554, DelayData, DropData };
    struct Options {
        Mode mode = Mode::Plain;
        bool requireAuth = false;
        QString user = QStringLiteral("remetente");
        QString password = QStringLiteral("s3gr3d0");
        Script script = Script::None;
        bool wrongHost = false; // present the certificate made for another host name
        int count = 1;
    };

    explicit SmtpPeer(const Options& options);
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    int port() const { return m_port; }
    // The accepted messages in order, as a mail reader decodes them.
    std::vector<QJsonObject> received() const;
    // One line per AUTH command: "tls" or "clear".
    QStringList authLog() const;
    // Connections accepted so far.
    int connections() const;
    // DelayData: whether a DATA reply is being held, and letting it go.
    bool holding() const;
    void release();
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace testsupport
