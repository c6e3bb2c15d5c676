#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class Prompter;
class TSGBD;
} // namespace data

namespace acesso {

// The fingerprint reader as the login, the module check and the enrolment use it: a device
// to open and close, a capture (one finger, for identification) or an enrolment (the fingers
// of one person), the last record as text (what USUARIOS_DIGITAL.TEXTENCODEFIR stores), and
// an in-memory index of stored records to identify a captured one against.
// Like the reader's own library, every call sets errorCode(): 0 is success.
class FingerprintReader {
public:
    static constexpr int kOk = 0;
    static constexpr int kAlreadyOpen = 258;   // treated as success by the login
    static constexpr int kNoReader = 0x0101;   // no reader is attached to this workstation
    static constexpr int kNotOpen = 0x0102;
    static constexpr int kNoMatch = 0x0201;    // the finger is not in the index
    static constexpr int kCaptureFailed = 0x0202;

    struct IndexEntry {
        QString userId;
        int fingerId = 0;
        int sampleNumber = 0;
    };

    virtual ~FingerprintReader() = default;

    // False when this workstation has no reader: the fingerprint buttons say so at once.
    virtual bool hasReader() const = 0;
    int errorCode() const { return m_error; }

    void open();
    void close();
    void capture();                     // one finger, for identification
    void enroll(const QString& userId); // the fingers of one person
    QString textEncodeFIR() const { return m_lastRecord; }

    void clearIndex();
    void addFIR(const QString& record, const QString& userId);
    // Finds the captured record among the indexed ones at a security level (1 lowest, 9 highest).
    void identifyUser(const QString& record, int securityLevel);
    QString userID() const { return m_foundUser; }
    const std::vector<IndexEntry>& indexEntries() const { return m_entries; }

protected:
    // The stored records loaded into the index, for backends that identify on the device.
    QStringList indexedRecords() const;

    // The backend's part: 0 or an error code.
    virtual int openDevice() = 0;
    virtual int closeDevice() = 0;
    virtual int captureRecord(QString& record) = 0;
    virtual int enrollRecord(const QString& userId, QString& record, int& fingers) = 0;
    virtual bool sameFinger(const QString& stored, const QString& captured, int securityLevel) const = 0;

private:
    struct Indexed {
        QString record;
        QString userId;
    };
    int m_error = kOk;
    bool m_open = false;
    QString m_lastRecord;
    QString m_foundUser;
    std::vector<Indexed> m_index;
    std::vector<IndexEntry> m_entries;
};

// A workstation without a reader: every call fails with kNoReader.
class NoFingerprintReader : public FingerprintReader {
public:
    bool hasReader() const override { return false; }

protected:
    int openDevice() override { return kNoReader; }
    int closeDevice() override { return kNoReader; }
    int captureRecord(QString&) override { return kNoReader; }
    int enrollRecord(const QString&, QString&, int&) override { return kNoReader; }
    bool sameFinger(const QString&, const QString&, int) const override { return false; }
};

// Identifies a finger against the records stored in USUARIOS_DIGITAL, saying what went
// wrong in the reader's own words; the user id found, or nothing.
std::optional<QString> identifyFinger(data::TSGBD& sgbd, FingerprintReader& reader, data::Prompter& prompter);

// The reader of this workstation (none when no reader library or device is found).
std::unique_ptr<FingerprintReader> createFingerprintReader();

} // namespace acesso
