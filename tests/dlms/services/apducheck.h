#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "tests/dlms/dlmstestsupport.h"

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <random>

// The checks every APDU parser shares, with the byte conversions of dlmstestsupport.h.
namespace apducheck {

using dlmstest::ToBuffer;
using dlmstest::ToBytes;

inline QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Every proper prefix of a complete APDU must be refused with a code, position left at 0.
template <class Record, class Parser>
void CheckTruncations(const QByteArray& apdu, Parser parse)
{
    for (int n = 0; n < apdu.size(); ++n) {
        CGXByteBuffer buffer = ToBuffer(apdu.left(n));
        Record record;
        const int ret = parse(buffer, record);
        QVERIFY2(ret != 0, qPrintable(QString("prefix of %1 bytes accepted").arg(n)));
        QCOMPARE(buffer.GetPosition(), 0ul);
    }
}

// Single-byte corruptions of a valid APDU: whatever the code, the parser must neither crash nor read
// past the buffer (the sanitizer build checks that), and a failure leaves the position at 0.
template <class Record, class Parser>
void CheckCorruptions(const QByteArray& apdu, Parser parse)
{
    const unsigned char values[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0x84, 0xFF};
    for (int i = 0; i < apdu.size(); ++i) {
        for (unsigned char v : values) {
            QByteArray corrupt = apdu;
            corrupt[i] = static_cast<char>(v);
            CGXByteBuffer buffer = ToBuffer(corrupt);
            Record record;
            if (parse(buffer, record) != 0)
                QCOMPARE(buffer.GetPosition(), 0ul);
            else
                QVERIFY(buffer.GetPosition() <= buffer.GetSize());
        }
    }
}

// Pseudo-random inputs that start with the APDU's tag (and a small choice byte) so that they get past
// the first checks; a fixed generator start keeps every run the same. The contract is that of CheckCorruptions.
template <class Record, class Parser>
void CheckRandomInputs(unsigned char tag, Parser parse)
{
    std::mt19937 random(20261214u);
    for (int round = 0; round < 4000; ++round) {
        QByteArray input;
        input.append(static_cast<char>(tag));
        input.append(static_cast<char>(random() % 8));
        const int size = static_cast<int>(random() % 48);
        for (int i = 0; i < size; ++i) {
            // Mostly small values: they are the counts, flags and tags that lead deeper.
            const unsigned value = random() % 4 == 0 ? random() % 256 : random() % 16;
            input.append(static_cast<char>(value));
        }
        CGXByteBuffer buffer = ToBuffer(input);
        Record record;
        if (parse(buffer, record) != 0)
            QCOMPARE(buffer.GetPosition(), 0ul);
        else
            QVERIFY(buffer.GetPosition() <= buffer.GetSize());
    }
}

} // namespace apducheck
