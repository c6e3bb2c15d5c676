#include "FingerprintReader.h"

namespace acesso {

void FingerprintReader::open()
{
    if (m_open) {
        m_error = kAlreadyOpen;
        return;
    }
    m_error = openDevice();
    m_open = m_error == kOk;
}

void FingerprintReader::close()
{
    m_error = m_open ? closeDevice() : kNotOpen;
    m_open = false;
}

void FingerprintReader::capture()
{
    if (!m_open) {
        m_error = hasReader() ? kNotOpen : kNoReader;
        return;
    }
    QString record;
    m_error = captureRecord(record);
    if (m_error == kOk)
        m_lastRecord = record;
}

void FingerprintReader::enroll(const QString& userId)
{
    if (!m_open) {
        m_error = hasReader() ? kNotOpen : kNoReader;
        return;
    }
    QString record;
    int fingers = 0;
    m_error = enrollRecord(userId, record, fingers);
    if (m_error != kOk)
        return;
    m_lastRecord = record;
    for (int f = 1; f <= fingers; ++f)
        m_entries.push_back({userId, f, 1});
}

void FingerprintReader::clearIndex()
{
    m_index.clear();
    m_entries.clear();
    m_error = kOk;
}

void FingerprintReader::addFIR(const QString& record, const QString& userId)
{
    m_index.push_back({record, userId});
    m_error = kOk;
}

void FingerprintReader::identifyUser(const QString& record, int securityLevel)
{
    m_foundUser.clear();
    for (const Indexed& i : m_index) {
        if (sameFinger(i.record, record, securityLevel)) {
            m_foundUser = i.userId;
            m_error = kOk;
            return;
        }
    }
    m_error = kNoMatch;
}

QStringList FingerprintReader::indexedRecords() const
{
    QStringList out;
    for (const Indexed& i : m_index)
        out << i.record;
    return out;
}

#ifndef BENSAT_WITH_LIBFPRINT
std::unique_ptr<FingerprintReader> createFingerprintReader()
{
    return std::make_unique<NoFingerprintReader>();
}
#endif

} // namespace acesso
