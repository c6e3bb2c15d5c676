/*
 * The base reader keeps the state every backend shares: the open flag, the last error, the last
 * record, the user found, the index of stored records and the enrolment entries. Subclasses supply
 * only the device calls. Each public call sets the error code. identifyFinger drives the order
 * this needs: rebuild the index from USUARIOS_DIGITAL, open, capture, close, then identify the
 * captured record against the index. A build without libfprint gets a reader that reports none.
 */
#include "FingerprintReader.h"

#include <data/Prompter.h>
#include <data/Sgbd.h>
#include <db/Statement.h>

namespace acesso {

void FingerprintReader::open()
{
    if (m_open) {
        // The device stays open; identifyFinger accepts kAlreadyOpen as success.
        m_error = kAlreadyOpen;
        return;
    }
    m_error = openDevice();
    m_open = m_error == kOk;
}

void FingerprintReader::close()
{
    // m_open is cleared even when closeDevice fails.
    m_error = m_open ? closeDevice() : kNotOpen;
    m_open = false;
}

void FingerprintReader::capture()
{
    if (!m_open) {
        // This separates a workstation with no reader from a reader that was never opened.
        m_error = hasReader() ? kNotOpen : kNoReader;
        return;
    }
    QString record;
    m_error = captureRecord(record);
    // A failed capture keeps the previous record.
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
    // One entry per finger, each with sample number 1. For example, fingers = 2 gives (id,1,1) and
    // (id,2,1). Entries build up across enrolments until clearIndex.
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
    // The first match in load order wins. On kNoMatch, userID() returns empty.
    for (const Indexed& i : m_index) {
        if (sameFinger(i.record, record, securityLevel)) {
            m_foundUser = i.userId;
            m_error = kOk;
            return;
        }
    }
    m_error = kNoMatch;
}

std::optional<QString> identifyFinger(data::TSGBD& sgbd, FingerprintReader& reader, data::Prompter& prompter)
{
    if (!reader.hasReader()) {
        prompter.information(QStringLiteral("Nenhum leitor biométrico encontrado neste computador"));
        return std::nullopt;
    }
    // The index is refilled before capture because a backend may match against the loaded records
    // while capturing.
    reader.clearIndex();
    db::Statement st(sgbd.transaction(data::Db::Fatura), QStringLiteral("SELECT TEXTENCODEFIR, USERID FROM USUARIOS_DIGITAL"));
    st.open();
    while (st.fetch())
        reader.addFIR(st.asString(0), st.asString(1));
    reader.open();
    if (reader.errorCode() != FingerprintReader::kOk && reader.errorCode() != FingerprintReader::kAlreadyOpen) {
        prompter.information(QStringLiteral("Erro ao abrir dispositivo biométrico"));
        return std::nullopt;
    }
    reader.capture();
    if (reader.errorCode() != FingerprintReader::kOk) {
        prompter.information(QStringLiteral("Erro de execução"));
        return std::nullopt;
    }
    // The device is closed before identifying, which works only on the in-memory index.
    reader.close();
    if (reader.errorCode() != FingerprintReader::kOk) {
        prompter.information(QStringLiteral("Erro ao fechar dispositivo biométrico"));
        return std::nullopt;
    }
    // Security level 6 on the 1 to 9 scale.
    reader.identifyUser(reader.textEncodeFIR(), 6);
    if (reader.errorCode() != FingerprintReader::kOk) {
        prompter.information(QStringLiteral("Erro ao identificar usuário"));
        return std::nullopt;
    }
    return reader.userID();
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
