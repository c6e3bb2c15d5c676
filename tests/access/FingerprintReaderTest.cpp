/*
 * Exercises the fingerprint reader interface in the order enrolment and login call it, first
 * through a scripted reader and then through the factory on a machine without a device. State
 * carries between calls: the index of stored records, the last captured or enrolled record, and
 * errorCode after every call.
 */
#include "ScriptedReader.h"

#include <access/FingerprintReader.h>

#include <QStringList>
#include <gtest/gtest.h>

using acesso::FingerprintReader;

using testsupport::ScriptedReader;

TEST(FingerprintReader, EnrolmentThenLoginInTheOrderTheCallersUse)
{
    ScriptedReader reader;
    // Enrolment: open, enrol, close, the text record, into the index, the index entries.
    reader.open();
    reader.enroll(QStringLiteral("7"));
    reader.close();
    EXPECT_EQ(reader.errorCode(), FingerprintReader::kOk);
    const QString stored = reader.textEncodeFIR();
    reader.addFIR(stored, QStringLiteral("7"));
    // One enrolled record gives two index entries; the second carries the user id passed to addFIR
    // and finger id 2.
    ASSERT_EQ(reader.indexEntries().size(), 2u);
    EXPECT_EQ(reader.indexEntries()[1].userId, QStringLiteral("7"));
    EXPECT_EQ(reader.indexEntries()[1].fingerId, 2);

    // Login: the stored records into the index, open (twice is "already open"), capture, close, identify.
    reader.clearIndex();
    reader.addFIR(QStringLiteral("outra"), QStringLiteral("3"));
    reader.addFIR(stored, QStringLiteral("7"));
    // Each capture takes the next entry in order: the first matches user 7's stored record, the
    // second matches nobody.
    reader.fingers = {stored, QStringLiteral("estranha")};
    reader.open();
    // A second open on an open reader reports kAlreadyOpen.
    reader.open();
    EXPECT_EQ(reader.errorCode(), FingerprintReader::kAlreadyOpen);
    reader.capture();
    reader.close();
    reader.identifyUser(reader.textEncodeFIR(), 6);
    EXPECT_EQ(reader.errorCode(), FingerprintReader::kOk);
    EXPECT_EQ(reader.userID(), QStringLiteral("7"));

    reader.open();
    reader.capture();
    reader.close();
    reader.identifyUser(reader.textEncodeFIR(), 6);
    // With no match, userID is left empty as well as the error set.
    EXPECT_EQ(reader.errorCode(), FingerprintReader::kNoMatch);
    EXPECT_TRUE(reader.userID().isEmpty());

    reader.capture(); // closed
    EXPECT_EQ(reader.errorCode(), FingerprintReader::kNotOpen);
}

TEST(FingerprintReader, AWorkstationWithoutAReaderSaysSoAtOnce)
{
    // Without a device every call fails at once with kNoReader, including open.
    auto reader = acesso::createFingerprintReader();
    EXPECT_FALSE(reader->hasReader());
    reader->open();
    EXPECT_EQ(reader->errorCode(), FingerprintReader::kNoReader);
    reader->capture();
    EXPECT_EQ(reader->errorCode(), FingerprintReader::kNoReader);
}
