#pragma once

#include <access/FingerprintReader.h>

#include <QStringList>

namespace testsupport {

// A reader whose fingers are scripted: hardware that is not on this machine. Owned by the
// test; the window under test only borrows it.
class ScriptedReader : public acesso::FingerprintReader {
public:
    QStringList fingers; // the next captures
    bool hasReader() const override { return true; }

protected:
    int openDevice() override { return kOk; }
    int closeDevice() override { return kOk; }
    int captureRecord(QString& record) override
    {
        if (fingers.isEmpty())
            return kCaptureFailed;
        record = fingers.takeFirst();
        return kOk;
    }
    int enrollRecord(const QString& userId, QString& record, int& count) override
    {
        record = QStringLiteral("digital-de-") + userId;
        count = 2;
        return kOk;
    }
    bool sameFinger(const QString& stored, const QString& captured, int) const override { return stored == captured; }
};

} // namespace testsupport
