// Drives CGXDLMSConverter::GetErrorMessage with a table of codes: the plain codes, the composite
// exception-response and confirmed-service-error codes, and values that have no text.
#include "dlms/codec/cgxdlmsconverter.h"
#include "dlms/codec/errorcodes.h"

#include "testregistry.h"

#include <QtTest>

// Qt's test runner pairs errorMessage with errorMessage_data through the _data suffix and calls
// errorMessage once for each row the data slot adds, so every table entry is checked on its own.
class TestCGXDLMSConverter : public QObject {
    Q_OBJECT

private slots:
    void errorMessage_data();
    void errorMessage();
};

// Each row pairs an int code with the exact text GetErrorMessage is expected to return; the row
// name carries the code so that a failing entry can be found in the runner's output.
void TestCGXDLMSConverter::errorMessage_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // Negative codes each have their own text, separate from the "Unknown error." fallback, so the
    // lookup must handle values below zero and not only the positive table.
    QTest::newRow("-3 FRMR") << -3 << "Unacceptable frame.";
    QTest::newRow("-2 RNR or REJ") << -2 << "Meter rejects send packet.";
    QTest::newRow("-1 more bytes needed") << -1 << "Not complete.";
    // Code 0 is expected to read "OK" with no trailing period, unlike every other entry, so a
    // lookup that appends or assumes punctuation would fail here.
    QTest::newRow("0") << 0 << "OK";
    // Codes from 1 up to 19, and 250, share the "Access error:" prefix; the numbering is not
    // contiguous, and row 5 further down checks that one of the skipped values falls back.
    QTest::newRow("1") << 1 << "Access error: hardware fault.";
    QTest::newRow("2") << 2 << "Access error: temporary failure.";
    QTest::newRow("3") << 3 << "Access error: read-write denied.";
    QTest::newRow("4") << 4 << "Access error: undefined object.";
    QTest::newRow("9") << 9 << "Access error: inconsistent class or object.";
    QTest::newRow("11") << 11 << "Access error: unavailable object.";
    QTest::newRow("12") << 12 << "Access error: type unmatched.";
    QTest::newRow("13") << 13 << "Access error: scope of access violated.";
    QTest::newRow("14") << 14 << "Access error: data block unavailable.";
    QTest::newRow("15") << 15 << "Access error: long get aborted.";
    QTest::newRow("16") << 16 << "Access error: no long get in progress.";
    QTest::newRow("17") << 17 << "Access error: long set aborted.";
    QTest::newRow("18") << 18 << "Access error: no long set in progress.";
    QTest::newRow("19") << 19 << "Access error: data block number invalid.";
    QTest::newRow("250") << 250 << "Access error: other reason.";
    // 251 is expected to give "Unknown error.", the same text the fallback rows below expect, so a
    // caller cannot tell this code from an unlisted one by its text alone.
    QTest::newRow("251") << 251 << "Unknown error.";
    QTest::newRow("252") << 252 << "Data send failed.";
    QTest::newRow("253") << 253 << "Data receive failed.";
    QTest::newRow("254") << 254 << "Not implemented.";
    QTest::newRow("255") << 255 << "Security not implemented.";
    QTest::newRow("256") << 256 << "Invalid command.";
    QTest::newRow("257") << 257 << "Invalid block number.";
    QTest::newRow("258") << 258 << "Invalid parameter.";
    QTest::newRow("259") << 259 << "Not initialised.";
    QTest::newRow("260") << 260 << "Out of memory.";
    QTest::newRow("261") << 261 << "Packet is not a reply.";
    QTest::newRow("262") << 262 << "Invalid logical name.";
    QTest::newRow("263") << 263 << "Client HDLC address is not set.";
    QTest::newRow("264") << 264 << "Server HDLC address is not set.";
    QTest::newRow("265") << 265 << "Not an HDLC frame.";
    QTest::newRow("266") << 266 << "Invalid DLMS version number.";
    QTest::newRow("267") << 267 << "Client addresses do not match.";
    QTest::newRow("268") << 268 << "Server addresses do not match.";
    QTest::newRow("269") << 269 << "CRC does not match.";
    QTest::newRow("270") << 270 << "Invalid response.";
    QTest::newRow("271") << 271 << "Invalid tag.";
    QTest::newRow("272") << 272 << "Encoding failed, not enough data.";
    QTest::newRow("273") << 273 << "Rejected permanently.";
    QTest::newRow("274") << 274 << "Rejected transiently.";
    QTest::newRow("275") << 275 << "No reason given.";
    QTest::newRow("276") << 276 << "Application context name not supported.";
    QTest::newRow("277") << 277 << "Authentication mechanism name not recognised.";
    QTest::newRow("278") << 278 << "Authentication mechanism name required.";
    QTest::newRow("279") << 279 << "Authentication failure.";
    QTest::newRow("280") << 280 << "Authentication required.";
    QTest::newRow("281") << 281 << "Invalid frame number.";
    QTest::newRow("282") << 282 << "Invalid date time.";
    QTest::newRow("283") << 283 << "Invalid invoke ID.";
    QTest::newRow("284") << 284 << "Invocation counter value is too small.";
    QTest::newRow("285") << 285 << "Deciphering error.";
    QTest::newRow("286") << 286 << "Client tries to connect with wrong security suite.";
    // Values without a text, inside the numbered run (5, 20) and just past its top (287), must
    // fall back to "Unknown error." instead of returning empty text or failing.
    QTest::newRow("5 has no text") << 5 << "Unknown error.";
    QTest::newRow("20 has no text") << 20 << "Unknown error.";
    QTest::newRow("287 has no text") << 287 << "Unknown error.";
    // Across these rows the second argument picks the text: 1 to 6 each give a bare name with no
    // period, and 7 gives the generic exception text. The first argument is only varied between 1
    // and 2.
    QTest::newRow("exception, operation not possible") << dlms::ExceptionResponseCode(1, 1) << "OperationNotPossible";
    QTest::newRow("exception, service not supported") << dlms::ExceptionResponseCode(2, 2) << "ServiceNotSupported";
    QTest::newRow("exception, other reason") << dlms::ExceptionResponseCode(1, 3) << "OtherReason";
    QTest::newRow("exception, PDU too long") << dlms::ExceptionResponseCode(1, 4) << "PduTooLong";
    QTest::newRow("exception, deciphering error") << dlms::ExceptionResponseCode(1, 5) << "DecipheringError";
    QTest::newRow("exception, invocation counter") << dlms::ExceptionResponseCode(1, 6) << "InvocationCounterError";
    QTest::newRow("exception, unknown service error") << dlms::ExceptionResponseCode(1, 7) << "Unknown exception response.";
    // A confirmed service error built from three arguments is expected to give one generic text,
    // so its inner values do not pick a more specific message.
    QTest::newRow("confirmed service error") << dlms::ConfirmedServiceErrorCode(1, 6, 1) << "Confirmed service error.";
    // The communication-error flag is ORed with 5 in its low bits; the int() cast is needed
    // because the OR yields an unsigned value and the column type is int. The expected text is the
    // generic connection message.
    QTest::newRow("communication error") << int(DLMS_ERROR_TYPE_COMMUNICATION_ERROR | 5u) << "Connection error.";
}

// The result goes through QString::fromUtf8, so GetErrorMessage must return a narrow,
// null-terminated string. The comparison is exact, including capitals and trailing periods.
void TestCGXDLMSConverter::errorMessage()
{
    // QFETCH names and types must match the columns declared in errorMessage_data, or the fetch
    // fails when the row runs.
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(QString::fromUtf8(CGXDLMSConverter::GetErrorMessage(code)), text);
}

// The macro registers the class with the project's test registry; the .moc include is needed
// because Q_OBJECT sits in a .cpp file, so moc output must be compiled here.
KORVANE_TEST(TestCGXDLMSConverter)
#include "tst_cgxdlmsconverter.moc"
