// Drives GXCommunicator against the in-process meter simulator over loopback TCP, a pseudo-terminal
// and a modem front-end, from a temporary working directory (the trace file name is relative).

#include "link/gxcommunicator.h"

#include "dlms/client/cgxdlmssecureclient.h"
#include "dlms/client/cgxreplydata.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsassociationlogicalname.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/hdlc/hdlclink.h"
#include "link/krnet.h"
#include "link/krterminal.h"
#include "link/tracefile.h"
#include "fifo.h"
#include "loopbackserver.h"
#include "sim/dlmslinesession.h"
#include "sim/meterdescription.h"
#include "sim/meterserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include "debuglines.h"
#include "testregistry.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString readFailed = QStringLiteral("Ошибка чтения данных");
const QString accessError = QStringLiteral("Ошибка доступа: Проверьте параметры подключения");
const QString unknownError = QStringLiteral("Неизвестная ошибка");
const QRegularExpression stampPrefix(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d: "));

QStringList traceLines(const QString& name = QStringLiteral("trace.txt"))
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The masked bytes of a trace line's frames that are not checksums. Every frame with a masked byte
// must show its header and frame checksums masked too: with the frame's other bytes in clear, a
// checksum narrows a short numeric password to a few candidates. -1 when one does not.
int maskedSecretBytes(const QString& line)
{
    QString text = line.mid(line.indexOf(QStringLiteral("x: ")) + 3);
    text.remove(QLatin1Char(' '));
    const QStringList bytes = text.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    const auto value = [&bytes](int i) { return bytes.value(i).toInt(nullptr, 16); };
    int secret = 0;
    for (int i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] != QLatin1String("7E") || !bytes[i + 1].startsWith(QLatin1Char('A')))
            continue;
        const int length = ((value(i + 1) & 7) << 8) | value(i + 2);
        int control = i + 3;
        for (int address = 0; address < 2; ++address) {
            while (control < bytes.size() && !(value(control) & 1))
                ++control;
            ++control;
        }
        const int end = i + length + 1;
        // A false start's length ends at no flag.
        if (end >= bytes.size() || bytes[end] != QLatin1String("7E"))
            continue;
        const int masked = int(std::count(bytes.begin() + i, bytes.begin() + end, QStringLiteral("**")));
        if (masked > 0) {
            for (int k : {control + 1, control + 2, end - 2, end - 1}) {
                if (bytes[k] != QLatin1String("**"))
                    return -1;
            }
            secret += masked - 4;
        }
        i = end - 1;
    }
    return secret;
}

QString hexOf(const QByteArray& bytes)
{
    QString text;
    for (unsigned char b : bytes)
        text += QString::asprintf("%02X_", b);
    return text;
}

// The runs of bytes a trace text shows in clear, a masked byte ending a run.
QVector<QByteArray> clearRuns(const QString& text)
{
    QVector<QByteArray> runs(1);
    QString bytes = text.mid(text.indexOf(QStringLiteral("x: ")) + 3);
    bytes.remove(QLatin1Char(' '));
    for (const QString& byte : bytes.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        if (byte == QLatin1String("**"))
            runs.append(QByteArray());
        else
            runs.last().append(char(byte.toInt(nullptr, 16)));
    }
    return runs;
}

// HLS mechanism 2 with a secret of at most 16 bytes and a 16-byte challenge: one AES-128-ECB block
// per 16 bytes of blocks, under the secret padded with zero bytes.
QByteArray aesBlocks(const QByteArray& secret, const QByteArray& blocks, bool decrypt = false)
{
    QByteArray key = secret.left(16);
    key.append(QByteArray(16 - key.size(), '\0'));
    QByteArray out(blocks.size() + 16, '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    EVP_CipherInit_ex(context, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                      nullptr, decrypt ? 0 : 1);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_CipherUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                     reinterpret_cast<const unsigned char*>(blocks.constData()), blocks.size());
    EVP_CIPHER_CTX_free(context);
    out.resize(length);
    return out;
}

// Every four-digit secret under which some 16 bytes shown in clear encipher to 16 others shown:
// the offline search a trace with a challenge and its answer allows.
QStringList fourDigitSecrets(const QVector<QByteArray>& runs)
{
    QSet<QByteArray> windows;
    for (const QByteArray& run : runs) {
        for (int i = 0; i + 16 <= run.size(); ++i)
            windows.insert(run.mid(i, 16));
    }
    QByteArray blocks;
    for (const QByteArray& window : windows)
        blocks += window;
    QStringList found;
    for (int n = 0; n < 10000 && !blocks.isEmpty(); ++n) {
        const QByteArray secret = QByteArray::number(n).rightJustified(4, '0');
        const QByteArray out = aesBlocks(secret, blocks);
        for (int i = 0; i < out.size(); i += 16) {
            if (windows.contains(QByteArray::fromRawData(out.constData() + i, 16))) {
                found << QString::fromLatin1(secret);
                break;
            }
        }
    }
    return found;
}

// The secrets of the high-level authentication as the simulator saw them go both ways, every
// attempt's: each challenge and each answer, found by their places in the APDUs.
QList<QByteArray> highLevelSecrets(const QVector<MeterServer::Exchange>& exchanges)
{
    QList<QByteArray> secrets;
    for (const MeterServer::Exchange& exchange : exchanges) {
        const QByteArray& frame = exchange.frame;
        // The calling or responding authentication value, a 16-byte GraphicString.
        const int field = frame.indexOf(QByteArray::fromHex(exchange.fromClient ? "AC128010" : "AA128010"));
        if (field > 0)
            secrets << frame.mid(field + 4, 16);
        // The ACTION's parameter and its reply's return data end their frames, before the check.
        const QByteArray service = QByteArray::fromHex(exchange.fromClient ? "E6E600C301" : "E6E700C701");
        if (frame.indexOf(service) > 0)
            secrets << frame.mid(frame.size() - 3 - 16, 16);
    }
    return secrets;
}

// An optical head hears its own frames: every frame sent comes back ahead of the meter's answer.
class EchoingSession : public LineSession
{
public:
    EchoingSession(MeterModel* model, SessionBoard* board) : meter(model, board) {}
    void reset() override { meter.reset(); }
    QVector<QByteArray> receive(const QByteArray& frame) override
    {
        QVector<QByteArray> out{frame};
        out += meter.receive(frame);
        return out;
    }

private:
    DlmsLineSession meter;
};

void writeFileOfSize(const QString& name, qint64 size)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(QByteArray(static_cast<int>(size), 'x')) == size);
}

}  // namespace

class tst_GXCommunicator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void errorText_data();
    void errorText();
    void rotation_data();
    void rotation();
    void rotationBeforeTraceLine();
    void traceFileRotation_data();
    void traceFileRotation();
    void traceFileKeepsEveryLine();
    void traceFileRemovedWhileOpen();
    void traceFileMode_data();
    void traceFileMode();
    void traceNotARegularFile_data();
    void traceNotARegularFile();
    void traceLines_tx_rx();
    void associationLevels_data();
    void associationLevels();
    void writeMethodAndRows();
    void maskedPassword_data();
    void maskedPassword();
    void maskedSecret_data();
    void maskedSecret();
    void maskedHighLevelAuthentication_data();
    void maskedHighLevelAuthentication();
    void maskedOnNoisyLine_data();
    void maskedOnNoisyLine();
    void readFaults_data();
    void readFaults();
    void rangeReadDenied();
    void notificationDuringReply_data();
    void notificationDuringReply();
    void stopDuringTry_data();
    void stopDuringTry();
    void stopBetweenWriteTries();
    void stopBeforeRequest_data();
    void stopBeforeRequest();
    void longReplyCut();
    void readAfterUnheardAnswers_data();
    void readAfterUnheardAnswers();
    void firstAnswerOfLinkLate();
    void connectGivesUp_data();
    void connectGivesUp();
    void replySplitAtEveryByte();
    void closeTwice();
    void emptyPacketList();
    void serialLines_data();
    void serialLines();
    void portErrorDuringWait();
    void openFailureReachesUser_data();
    void openFailureReachesUser();
    void transportsOnWorkerThread();

private:
    // A client configured as the device worker configures it, and a communicator around it.
    void makeLink(int clientAddress, const QByteArray& password = QByteArray(), bool limitPacket = false,
                  quint8 packetSize = 128, quint32 waitSeconds = 1);
    int connectTcp();
    MeterDescription meterWithSecret(const QByteArray& secret);
    void stopAfter(int ms);
    void joinStopper();

    QTemporaryDir workDir;
    QString previousDir;
    MeterDescription description;
    std::unique_ptr<MeterServer> server;
    quint16 tcpPort = 0;
    ConnectionParams params;
    std::unique_ptr<CGXDLMSSecureClient> client;
    std::unique_ptr<GXCommunicator> link;
    std::thread stopper;
};

void tst_GXCommunicator::initTestCase()
{
    QVERIFY(workDir.isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    description = meterWithSecret("12345678");
    QVERIFY(description.isValid());
}

// A meter of just the objects these tests use, both associations with the one secret.
MeterDescription tst_GXCommunicator::meterWithSecret(const QByteArray& secret)
{
    QByteArray meter = R"({
      "name": "link test meter",
      "parameters": {"secret": "SECRET"},
      "defaultAccess": {"16": "", "32": "r", "48": "rw"},
      "objects": [
        {"class": 8, "ln": "0.0.1.0.0.255", "access": {"16": "r", "32": "r", "48": "rw"}, "methods": {"48": [6]}},
        {"class": 15, "ln": "0.0.40.0.0.255", "access": {"16": "r", "32": "r", "48": "r"}, "methods": {"48": [1]}},
        {"class": 15, "ln": "0.0.40.0.2.255", "methods": {"48": [1]}, "attributeAccess": {"7": {"48": "rw"}},
         "attributes": {"7": {"type": "octetstring", "ascii": "${secret}"}}},
        {"class": 15, "ln": "0.0.40.0.3.255", "methods": {"48": [1, 2]}, "attributeAccess": {"7": {"48": "rw"}},
         "attributes": {"7": {"type": "octetstring", "ascii": "${secret}"}}},
        {"class": 1, "ln": "0.0.96.1.0.255", "access": {"16": "r", "32": "r", "48": "rw"},
         "value": {"type": "octetstring", "ascii": "0123456789012"}},
        {"class": 1, "ln": "0.0.96.11.0.255", "value": {"type": "uint16", "value": 0}},
        {"class": 1, "ln": "1.2.3.4.5.255", "access": {"32": "", "48": "rw"}, "value": {"type": "uint32", "value": 0}},
        {"class": 3, "ln": "1.0.1.29.0.255", "attributes": {"3": {"type": "structure", "value": [{"type": "int8", "value": 0}, {"type": "enum", "value": 30}]}}},
        {"class": 3, "ln": "1.0.2.29.0.255", "attributes": {"3": {"type": "structure", "value": [{"type": "int8", "value": 0}, {"type": "enum", "value": 30}]}}},
        {"class": 3, "ln": "1.0.3.29.0.255", "attributes": {"3": {"type": "structure", "value": [{"type": "int8", "value": 0}, {"type": "enum", "value": 32}]}}},
        {"class": 3, "ln": "1.0.4.29.0.255", "attributes": {"3": {"type": "structure", "value": [{"type": "int8", "value": 0}, {"type": "enum", "value": 32}]}}},
        {"class": 7, "ln": "1.0.99.1.0.255", "methods": {"48": [1]},
         "profile": {"kind": "periodic", "period": 1800, "depth": 17520, "columns": [
           {"class": 8, "ln": "0.0.1.0.0.255", "gen": "clock"},
           {"class": 1, "ln": "0.0.96.10.7.255", "gen": "status", "type": "uint8"},
           {"class": 3, "ln": "1.0.1.29.0.255", "gen": "interval", "q": 1},
           {"class": 3, "ln": "1.0.2.29.0.255", "gen": "interval", "q": 2},
           {"class": 3, "ln": "1.0.3.29.0.255", "gen": "interval", "q": 3},
           {"class": 3, "ln": "1.0.4.29.0.255", "gen": "interval", "q": 4}]}}
      ]})";
    meter.replace("SECRET", secret);
    QString error;
    const MeterDescription made
        = MeterDescription::fromJson(QJsonDocument::fromJson(meter).object(), workDir.path(), error);
    if (!made.isValid())
        qWarning().noquote() << error;
    return made;
}

void tst_GXCommunicator::cleanupTestCase()
{
    QDir::setCurrent(previousDir);
}

void tst_GXCommunicator::init()
{
    // Files, FIFOs and the folders that stood in their place.
    for (const QString& name : {QStringLiteral("trace.txt"), QStringLiteral("trace_old.txt")}) {
        QFile::remove(name);
        QDir().rmdir(name);
    }
    server = std::make_unique<MeterServer>(description, QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    tcpPort = server->listenTcp();
    QVERIFY2(tcpPort != 0, qPrintable(server->errorString()));
}

void tst_GXCommunicator::cleanup()
{
    joinStopper();
    link.reset();
    client.reset();
    server.reset();
}

void tst_GXCommunicator::makeLink(int clientAddress, const QByteArray& password, bool limitPacket, quint8 packetSize,
                                  quint32 waitSeconds)
{
    params = ConnectionParams();
    params.dlmsParams.Association = clientAddress;
    params.dlmsParams.MaxWaitTime = waitSeconds;
    params.dlmsParams.LimitPacketSize = limitPacket;
    params.dlmsParams.PacketSize = packetSize;
    const DLMS_AUTHENTICATION authentication = clientAddress == 48 ? DLMS_AUTHENTICATION_HIGH
                                               : clientAddress == 32 ? DLMS_AUTHENTICATION_LOW
                                                                     : DLMS_AUTHENTICATION_NONE;
    const QByteArray secret = password + '\0';
    client = std::make_unique<CGXDLMSSecureClient>(true, clientAddress, CGXDLMSClient::GetServerAddress(1, 16),
                                                   authentication,
                                                   password.isEmpty() ? nullptr : secret.constData(),
                                                   DLMS_INTERFACE_TYPE_HDLC);
    client->GetCiphering()->SetSecurity(DLMS_SECURITY_NONE);
    client->SetAutoIncreaseInvokeID(false);
    client->SetGbtWindowSize(1);
    client->GetHdlcSettings().SetWindowSizeRX(1);
    client->GetHdlcSettings().SetWindowSizeTX(1);
    client->GetHdlcSettings().SetMaxInfoRX(128);
    client->GetHdlcSettings().SetMaxInfoTX(128);
    client->SetMaxReceivePDUSize(65535);
    client->SetDateTimeSkips(static_cast<DATETIME_SKIPS>(0x300));
    link = std::make_unique<GXCommunicator>(client.get(), &params, GX_TRACE_LEVEL_INFO);
}

int tst_GXCommunicator::connectTcp()
{
    const int ret = link->Connect(QStringLiteral("127.0.0.1"), tcpPort);
    return ret != 0 ? ret : link->InitializeConnection();
}

void tst_GXCommunicator::stopAfter(int ms)
{
    GXCommunicator* target = link.get();
    stopper = std::thread([target, ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        target->PermitOperationReadWrite(false);
    });
}

void tst_GXCommunicator::joinStopper()
{
    if (stopper.joinable())
        stopper.join();
}

void tst_GXCommunicator::errorText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString service = QStringLiteral("Ошибка сервиса DLMS");
    const QString confirmed = QStringLiteral("Подтвержденная служебная ошибка DLMS");
    const QString connection = QStringLiteral("Ошибка соединения");
    QTest::newRow("DM answer -3") << -3 << service;
    QTest::newRow("rejected -2") << -2 << service;
    QTest::newRow("exception response") << int(0x80000102u) << service;
    QTest::newRow("confirmed service error") << 0x40010601 << confirmed;
    QTest::newRow("both flag bits") << 0x60000000 << confirmed;
    QTest::newRow("communication flag alone") << 0x20000000 << connection;
    QTest::newRow("communication flag with 3") << (0x20000000 | 3) << connection;
    QTest::newRow("0") << 0 << QStringLiteral("OK");
    for (int code : {1, 2, 3, 4, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 250, 276})
        QTest::addRow("access %d", code) << code << accessError;
    const QList<QPair<int, QString>> listed = {
        {252, QStringLiteral("Не удалось отправить данные")},
        {253, readFailed},
        {254, QStringLiteral("Не реализовано")},
        {258, QStringLiteral("Недопустимый параметр")},
        {259, QStringLiteral("Сервер не инициализирован")},
        {260, QStringLiteral("Недостаточно доступной памяти")},
        {261, QStringLiteral("Пакет не является ответом на отправленный пакет")},
        {262, QStringLiteral("Недопустимое логическое имя")},
        {263, QStringLiteral("HDLC-адрес клиента не задан")},
        {264, QStringLiteral("HDLC-адрес сервера не задан")},
        {265, QStringLiteral("Не HDLC кадр")},
        {266, QStringLiteral("Неверный номер версии DLMS")},
        {267, QStringLiteral("Адреса клиентов не совпадают")},
        {268, QStringLiteral("Адреса серверов не совпадают")},
        {269, QStringLiteral("CRC не совпадает")},
        {270, QStringLiteral("Неверный ответ")},
        {271, QStringLiteral("Недопустимый тег")},
        {272, QStringLiteral("Ошибка кодирования. Недостаточно данных")},
        {273, QStringLiteral("Отклонено")},
        {274, QStringLiteral("Временно отклонено")},
        {275, QStringLiteral("DLMS error: Причина не указана")},
        {277, QStringLiteral("Имя механизма аутентификации не распознано")},
        {278, QStringLiteral("Требуется имя механизма аутентификации")},
        {279, QStringLiteral("Сбой аутентификации")},
        {280, QStringLiteral("Требуется аутентификация")},
        {283, QStringLiteral("Недопустимый идентификатор вызова")},
        {284, QStringLiteral("Значение счетчика вызовов слишком мало")},
        {285, QStringLiteral("Ошибка расшифровки")},
        {286, QStringLiteral("Клиент пытается подключиться к неправильному пакету безопасности")},
    };
    for (const auto& row : listed)
        QTest::addRow("listed %d", row.first) << row.first << row.second;
    for (int code : {5, 6, 7, 8, 10, 20, 249, 251, 255, 256, 257, 281, 282, 287, 100000})
        QTest::addRow("unlisted %d", code) << code << unknownError;
}

void tst_GXCommunicator::errorText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(QString::fromUtf8(GXCommunicator::GetDLMSErrorMessage(code)), text);
}

void tst_GXCommunicator::rotation_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("olderPresent");
    QTest::addColumn<bool>("rotated");

    QTest::newRow("exactly 1 MiB stays") << qint64(1048576) << true << false;
    QTest::newRow("one byte more, older replaced") << qint64(1048577) << true << true;
    QTest::newRow("one byte more, no older") << qint64(1048577) << false << true;
}

void tst_GXCommunicator::rotation()
{
    QFETCH(qint64, size);
    QFETCH(bool, olderPresent);
    QFETCH(bool, rotated);

    writeFileOfSize(QStringLiteral("trace.txt"), size);
    if (olderPresent)
        writeFileOfSize(QStringLiteral("trace_old.txt"), 10);
    GXCommunicator::ControlSizeLogFile(QStringLiteral("trace.txt"));

    const QFileInfo current(QStringLiteral("trace.txt"));
    const QFileInfo old(QStringLiteral("trace_old.txt"));
    QCOMPARE(current.exists(), !rotated);
    if (rotated)
        QCOMPARE(old.size(), size);
    else
        QCOMPARE(old.size(), qint64(10));
}

void tst_GXCommunicator::rotationBeforeTraceLine()
{
    writeFileOfSize(QStringLiteral("trace.txt"), 1048577);
    writeFileOfSize(QStringLiteral("trace_old.txt"), 10);
    makeLink(16);
    QCOMPARE(connectTcp(), 0);
    QCOMPARE(QFileInfo(QStringLiteral("trace_old.txt")).size(), qint64(1048577));
    const QStringList lines = traceLines();
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.first().contains(stampPrefix));
}

void tst_GXCommunicator::traceFileRotation_data()
{
    QTest::addColumn<qint64>("sizeAfterFirst");
    QTest::addColumn<bool>("rotated");

    QTest::newRow("exactly 1 MiB stays") << qint64(1048576) << false;
    QTest::newRow("one byte more moves aside") << qint64(1048577) << true;
}

// The open trace file tracks its own size: the line after the one that took it past 1 MiB starts
// a new file, and neither line is lost.
void tst_GXCommunicator::traceFileRotation()
{
    QFETCH(qint64, sizeAfterFirst);
    QFETCH(bool, rotated);
    const QString first = QStringLiteral("12:00:00:000:  Tx: 7E_");
    const QString second = QStringLiteral("12:00:00:001:  Rx: 7E_");
    writeFileOfSize(QStringLiteral("trace_old.txt"), 10);
    writeFileOfSize(QStringLiteral("trace.txt"), sizeAfterFirst - first.size() - 1);
    {
        TraceFile trace(QStringLiteral("trace.txt"));
        trace.writeLine(first);
        QCOMPARE(QFileInfo(QStringLiteral("trace.txt")).size(), sizeAfterFirst);
        trace.writeLine(second);
    }
    const QStringList current = traceLines();
    const QStringList old = traceLines(QStringLiteral("trace_old.txt"));
    // The filler before the first line has no line feed of its own.
    if (rotated) {
        QCOMPARE(current, QStringList{second});
        QCOMPARE(QFileInfo(QStringLiteral("trace_old.txt")).size(), sizeAfterFirst);
        QVERIFY(old.last().endsWith(first));
    } else {
        QCOMPARE(current.size(), 2);
        QVERIFY(current.first().endsWith(first));
        QCOMPARE(current.last(), second);
        QCOMPARE(QFileInfo(QStringLiteral("trace_old.txt")).size(), qint64(10));
    }
}

// Nearly 2 MB of numbered lines through one open file: the two generations hold every line from
// the rotation on, in order, each whole.
void tst_GXCommunicator::traceFileKeepsEveryLine()
{
    const int count = 30000;
    {
        TraceFile trace(QStringLiteral("trace.txt"));
        for (int i = 0; i < count; ++i)
            trace.writeLine(QStringLiteral("line %1 ").arg(i, 6, 10, QLatin1Char('0')) + QString(50, QLatin1Char('x')));
    }
    const QStringList lines = traceLines(QStringLiteral("trace_old.txt")) + traceLines();
    QCOMPARE(lines.size(), count);
    for (int i = 0; i < count; ++i)
        QVERIFY2(lines[i].startsWith(QStringLiteral("line %1 ").arg(i, 6, 10, QLatin1Char('0'))) && lines[i].size() == 62,
                 qPrintable(lines[i]));
    QVERIFY(QFileInfo(QStringLiteral("trace_old.txt")).size() > 1048576);
    QVERIFY(QFileInfo(QStringLiteral("trace_old.txt")).size() <= 1048576 + 63);
}

// A trace removed, or the working directory changed, while the file is open: the next line starts
// a new file where the name now points.
void tst_GXCommunicator::traceFileRemovedWhileOpen()
{
    TraceFile trace(QStringLiteral("trace.txt"));
    trace.writeLine(QStringLiteral("first"));
    QVERIFY(QFile::remove(QStringLiteral("trace.txt")));
    trace.writeLine(QStringLiteral("second"));
    QCOMPARE(traceLines(), QStringList{QStringLiteral("second")});

    QTemporaryDir otherDir;
    QVERIFY(otherDir.isValid());
    const QString here = QDir::currentPath();
    QVERIFY(QDir::setCurrent(otherDir.path()));
    trace.writeLine(QStringLiteral("third"));
    const QStringList there = traceLines();
    QVERIFY(QDir::setCurrent(here));
    QCOMPARE(there, QStringList{QStringLiteral("third")});
    QCOMPARE(traceLines(), QStringList{QStringLiteral("second")});
}

void tst_GXCommunicator::traceFileMode_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("before");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("after");
    // 0: no file yet. A mask of 0, so that only the program's own choice can keep the file from
    // others, and one that would take the owner's own write.
    QTest::newRow("new file") << 0 << 0 << qint64(0) << 0600;
    QTest::newRow("new file, mask without the owner's write") << 0277 << 0 << qint64(0) << 0600;
    QTest::newRow("file the user opened to the group") << 0 << 0640 << qint64(10) << 0640;
    QTest::newRow("fresh file after the rotation") << 0 << 0644 << qint64(1048577) << 0600;
}

// Every byte of the exchange lands in the trace: a file the program starts is its owner's alone,
// whatever the process's mask, and one that exists keeps its owner's choice.
void tst_GXCommunicator::traceFileMode()
{
    QFETCH(int, mask);
    QFETCH(int, before);
    QFETCH(qint64, size);
    QFETCH(int, after);
    QFile::remove(QStringLiteral("trace.txt"));
    QFile::remove(QStringLiteral("trace_old.txt"));
    if (before != 0) {
        writeFileOfSize(QStringLiteral("trace.txt"), size);
        QVERIFY(::chmod("trace.txt", mode_t(before)) == 0);
    }
    const mode_t previousMask = umask(mode_t(mask));
    {
        TraceFile trace(QStringLiteral("trace.txt"));
        trace.writeLine(QStringLiteral("line"));
    }
    umask(previousMask);
    struct stat status = {};
    QVERIFY(::stat("trace.txt", &status) == 0);
    QCOMPARE(int(status.st_mode & 0777), after);
    QVERIFY(traceLines().last().endsWith(QStringLiteral("line")));
}

void tst_GXCommunicator::traceNotARegularFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    // The trace's size before the connect: past 1 MiB, the trace is due to move to "trace_old.txt".
    QTest::addColumn<qint64>("traceSize");
    QTest::addColumn<QString>("told");

    const QString current = QStringLiteral("Обмен с прибором учета не записывается в файл trace.txt: это не обычный "
                                           "файл (канал, устройство или папка). Чтобы обмен записывался, удалите или "
                                           "переименуйте его.");
    QTest::newRow("trace a FIFO") << "trace.txt"
                                  << "fifo" << qint64(-1) << current;
    QTest::newRow("trace a folder") << "trace.txt"
                                    << "folder" << qint64(-1) << current;
    QTest::newRow("older half a FIFO") << "trace_old.txt"
                                       << "fifo" << qint64(1048577) << QString();
    QTest::newRow("older half a folder") << "trace_old.txt"
                                         << "folder" << qint64(1048577) << QString();
}

// What stands in the trace's place, or in its older half's when it is due to move there, is the
// user's: the link neither waits on it nor replaces it. In the trace's place, nothing is traced,
// and the exchange log says so once; in the older half's, the trace stays where it is and goes on
// growing, with nothing to tell.
void tst_GXCommunicator::traceNotARegularFile()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(qint64, traceSize);
    QFETCH(QString, told);
    if (traceSize >= 0)
        writeFileOfSize(QStringLiteral("trace.txt"), traceSize);
    const NotAFile standIn(name, kind);
    QVERIFY(standIn.isValid());
    makeLink(16);
    QSignalSpy messages(link.get(), &GXCommunicator::regMessage);
    QCOMPARE(connectTcp(), 0);
    QVERIFY2(!standIn.hadToFreeWaiter(), "the trace's open waited on the FIFO until the watchdog set it free");
    QVERIFY(standIn.stillThere());
    if (traceSize >= 0) {
        // Every frame of the connect after the filler, which has no line feed of its own.
        QStringList lines = traceLines();
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.first().startsWith(QString(int(traceSize), QLatin1Char('x'))));
        lines.first().remove(0, int(traceSize));
        for (const QString& line : lines)
            QVERIFY2(line.contains(stampPrefix), qPrintable(line.left(80)));
    }
    QStringList texts;
    for (const QList<QVariant>& args : messages)
        texts << args.at(0).toString();
    // Told once, if at all, over the four frames of the connect, whose texts the exchange log still gets.
    QCOMPARE(texts.filter(QStringLiteral("не записывается")), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(texts.filter(QRegularExpression(QStringLiteral("^ Tx: "))).size(), 2);
    // Gone before the FIFO, which a writer let through by the watchdog would otherwise outlive.
    link.reset();
}

void tst_GXCommunicator::traceLines_tx_rx()
{
    makeLink(16);
    QSignalSpy messages(link.get(), &GXCommunicator::regMessage);
    QCOMPARE(connectTcp(), 0);

    const QStringList lines = traceLines();
    QCOMPARE(lines.size(), 4);  // SNRM, UA, AARQ, AARE
    const QRegularExpression txLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d:  Tx: ([0-9A-F]{2}_)+$"));
    const QRegularExpression rxLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d:  Rx: ([0-9A-F]{2}_)+( ([0-9A-F]{2}_)+)*$"));
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(lines[i].contains(i % 2 == 0 ? txLine : rxLine), qPrintable(lines[i]));
    // SNRM to server 1/16 (two-byte address 02 21) from client 16 (21), no parameters.
    QVERIFY(lines[0].endsWith(QStringLiteral(" Tx: 7E_A0_08_02_21_21_93_") + lines[0].right(9)));

    // The exchange log gets the same texts without the stamp: the Tx text, then the Rx text after
    // each transport read, the last of which is the whole reply.
    QStringList texts;
    for (const QList<QVariant>& args : messages)
        texts << args.at(0).toString();
    QCOMPARE(texts.first(), QString(lines[0]).remove(stampPrefix));
    QVERIFY(texts.contains(QString(lines[1]).remove(stampPrefix)));
    QCOMPARE(texts.last(), QString(lines[3]).remove(stampPrefix));
}

void tst_GXCommunicator::associationLevels_data()
{
    QTest::addColumn<int>("clientAddress");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("result");

    QTest::newRow("public client") << 16 << QByteArray() << 0;
    QTest::newRow("reader, low-level password") << 32 << QByteArray("12345678") << 0;
    QTest::newRow("configurator, high-level security") << 48 << QByteArray("12345678") << 0;
    QTest::newRow("reader, wrong password") << 32 << QByteArray("87654321") << 279;
    QTest::newRow("configurator, wrong secret") << 48 << QByteArray("87654321") << 279;
}

void tst_GXCommunicator::associationLevels()
{
    QFETCH(int, clientAddress);
    QFETCH(QByteArray, password);
    QFETCH(int, result);

    makeLink(clientAddress, password);
    QCOMPARE(connectTcp(), result);
    QVERIFY(link->IsOpenPort());
    QVERIFY(link->IsPermitReadWrite());
    if (result == 0) {
        CGXDLMSClock clock("0.0.1.0.0.255");
        QVERIFY(link->ReadValue(&clock, 2, 1));
        QCOMPARE(clock.GetTime().GetValue().tm_year, 124);
        QCOMPARE(clock.GetTime().GetValue().tm_mon, 1);

        CGXDLMSData serial("0.0.96.1.0.255");
        QString text;
        QCOMPARE(link->Read(&serial, 2, text, 1), 0);
        QVERIFY(!text.isEmpty());
        DLMS_DATA_TYPE type = DLMS_DATA_TYPE_NONE;
        serial.GetDataType(2, type);
        QCOMPARE(type, DLMS_DATA_TYPE_OCTET_STRING);
    }
    QCOMPARE(link->Disconnect(false), 0);
    QCOMPARE(link->Close(), 0);
    QVERIFY(!link->IsOpenPort());
    QVERIFY(!link->IsPermitReadWrite());
}

void tst_GXCommunicator::writeMethodAndRows()
{
    makeLink(48, "12345678");
    QCOMPARE(connectTcp(), 0);

    CGXDLMSData factoryMode("1.2.3.4.5.255");
    factoryMode.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    factoryMode.SetValue(CGXDLMSVariant(static_cast<unsigned int>(1)));
    QCOMPARE(link->Write(&factoryMode, 2, 1), 0);
    factoryMode.SetValue(CGXDLMSVariant());
    QVERIFY(link->TryRead(&factoryMode, 2, 1));
    QCOMPARE(factoryMode.GetValue().ToString(), std::string("1"));
    QVERIFY(link->TryWrite(&factoryMode, 2, 1));

    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSVariant shift(static_cast<short>(-30));
    QCOMPARE(link->Method(&clock, 6, shift, 1), 0);

    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QVERIFY(link->ReadValue(&profile, 3, 3));
    QCOMPARE(profile.GetCaptureObjects().size(), size_t(6));
    CGXDLMSVariant rows(1);
    QCOMPARE(link->ReadRowsByRange(&profile, CGXDateTime(2024, 1, 15, 0, 0, 0), CGXDateTime(2024, 1, 15, 6, 0, 0),
                                   rows, 1),
             0);
    QCOMPARE(rows.vt, DLMS_DATA_TYPE_NONE);
    QCOMPARE(profile.GetBuffer().size(), size_t(13));

    struct tm from = {};
    from.tm_year = 124;
    from.tm_mon = 0;
    from.tm_mday = 16;
    from.tm_isdst = -1;
    struct tm to = from;
    to.tm_hour = 1;
    QCOMPARE(link->ReadRowsByRange(&profile, &from, &to, rows, 1), 0);
    QCOMPARE(profile.GetBuffer().size(), size_t(3));

    QCOMPARE(link->Disconnect(false), 0);
    QCOMPARE(link->Close(), 0);
}

void tst_GXCommunicator::maskedPassword_data()
{
    QTest::addColumn<bool>("echo");
    QTest::newRow("plain line") << false;
    QTest::newRow("optical head echoing the frames sent") << true;
}

void tst_GXCommunicator::maskedPassword()
{
    QFETCH(bool, echo);
    if (echo) {
        SessionBoard* board = &server->sessions();
        server->setSessionFactory([board](MeterModel* model) -> std::unique_ptr<LineSession> {
            return std::make_unique<EchoingSession>(model, board);
        });
    }
    makeLink(32, "Pw7#q9Zk");
    QSignalSpy messages(link.get(), &GXCommunicator::regMessage);
    QCOMPARE(connectTcp(), 279);  // the meter's password differs; the AARQ still carries ours

    const QString clear = hexOf("Pw7#q9Zk");
    const QStringList lines = traceLines();
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[2].contains(QStringLiteral("_AC_0A_80_08_**_**_**_**_**_**_**_**_BE_10_")), qPrintable(lines[2]));
    QCOMPARE(maskedSecretBytes(lines[2]), 8);
    QVERIFY2(lines[2].endsWith(QStringLiteral("_**_**_7E_")), qPrintable(lines[2]));
    QCOMPARE(maskedSecretBytes(lines[3]), echo ? 8 : 0);
    for (const QString& line : lines)
        QVERIFY(!line.contains(clear));
    for (const QList<QVariant>& args : messages)
        QVERIFY(!args.at(0).toString().contains(clear));
    QStringList sent;
    for (const QList<QVariant>& args : messages) {
        if (args.at(0).toString().startsWith(QStringLiteral(" Tx: ")))
            sent << args.at(0).toString();
    }
    QCOMPARE(sent.value(1), QString(lines[2]).remove(stampPrefix));
}

void tst_GXCommunicator::maskedSecret_data()
{
    QTest::addColumn<QByteArray>("secret");
    QTest::addColumn<bool>("limitPacket");
    QTest::addColumn<int>("meterPdu");
    QTest::addColumn<bool>("falseStarts"); // a false frame start before each of the meter's frames
    QTest::addColumn<int>("damagedHeaderByte"); // the GET answer's first frame comes with this byte
                                                // of its header damaged, then again whole

    const QByteArray longSecret = "Sg4%Lm7Tz1Qv9Bx3Hc6Yn0Rw5Kd8Pf2Jt7Gh4Ue1";
    QTest::newRow("one frame each way") << QByteArray("Nw8$kQ2x") << false << 0 << false << 0;
    QTest::newRow("split over HDLC segments") << longSecret << true << 0 << false << 0;
    QTest::newRow("split over SET and GET data blocks")
        << longSecret + longSecret + longSecret << false << 64 << false << 0;
    // The trace finds frames where the receiver does: behind a false start.
    QTest::newRow("one frame each way, behind false starts") << QByteArray("Nw8$kQ2x") << false << 0 << true << 0;
    QTest::newRow("split over data blocks, behind false starts")
        << longSecret + longSecret + longSecret << false << 64 << true << 0;
    // The receiver takes no frame whose header fails its check; the trace still masks what it carries.
    // The meter's frames: flag, format, length, client address at 3, server address at 4 and 5,
    // control at 6, header check at 7 and 8.
    QTest::newRow("the answer's client address damaged") << QByteArray("Nw8$kQ2x") << false << 0 << false << 3;
    QTest::newRow("the answer's control damaged") << QByteArray("Nw8$kQ2x") << false << 0 << false << 6;
    QTest::newRow("the answer's header check damaged") << QByteArray("Nw8$kQ2x") << false << 0 << false << 8;
    QTest::newRow("first segment's server address damaged") << longSecret << true << 0 << false << 5;
    QTest::newRow("first block's header check damaged, behind false starts")
        << longSecret + longSecret + longSecret << false << 64 << true << 7;
}

void tst_GXCommunicator::maskedSecret()
{
    QFETCH(QByteArray, secret);
    QFETCH(bool, limitPacket);
    QFETCH(int, meterPdu);
    QFETCH(bool, falseStarts);
    QFETCH(int, damagedHeaderByte);

    if (meterPdu != 0) {
        dlms::server::SessionSettings settings = server->sessions().settings();
        settings.maxReceivePdu = meterPdu;
        settings.maxSendPdu = meterPdu;
        server->sessions().setSettings(settings);
    }
    makeLink(48, "12345678", limitPacket, 32);
    QSignalSpy messages(link.get(), &GXCommunicator::regMessage);
    QCOMPARE(connectTcp(), 0);
    LineFaultPlan plan;
    plan.falseStarts = falseStarts;
    if (damagedHeaderByte > 0) {
        plan.answerService = 0xC4;
        plan.spoilAnswers = 1;
        plan.spoilHeaderByte = damagedHeaderByte;
    }
    server->setLineFaults(plan);
    QFile::remove(QStringLiteral("trace.txt"));
    messages.clear();

    CGXDLMSAssociationLogicalName association("0.0.40.0.2.255");
    association.SetSecret(CGXByteBuffer(reinterpret_cast<const unsigned char*>(secret.constData()),
                                        static_cast<unsigned long>(secret.size())));
    QVERIFY(link->TryWrite(&association, 7, 1));
    association.SetSecret(CGXByteBuffer());
    // A damaged answer costs a try.
    QVERIFY(link->ReadValue(&association, 7, damagedHeaderByte > 0 ? 2 : 1));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(association.GetSecret().GetData()),
                        static_cast<int>(association.GetSecret().GetSize())),
             secret);

    // The secret goes out once and comes back once (and once more damaged), every byte masked,
    // nothing else masked; no three of its bytes appear in clear anywhere.
    const QStringList lines = traceLines();
    int masked = 0;
    int maskedAll = 0;
    for (const QString& line : lines) {
        const int secretBytes = maskedSecretBytes(line);
        QVERIFY2(secretBytes >= 0, qPrintable(line));
        masked += secretBytes;
        maskedAll += line.count(QStringLiteral("**_"));
        for (int i = 0; i + 3 <= secret.size(); ++i)
            QVERIFY2(!line.contains(hexOf(secret.mid(i, 3))), qPrintable(line));
    }
    QCOMPARE(masked, 2 * secret.size());
    // The damaged answer begins at no header that checks: it is masked whole, its opening flag too.
    if (damagedHeaderByte > 0) {
        QByteArray damaged;
        for (const MeterServer::Exchange& exchange : server->exchanges()) {
            if (!exchange.fromClient && damaged.isEmpty() && exchange.frame.contains(QByteArray::fromHex("E6E700C4")))
                damaged = exchange.frame;
        }
        QVERIFY(maskedAll >= masked + damaged.size());
    }
    if (meterPdu != 0) {
        QVERIFY(!lines.filter(QStringLiteral("_C1_02_C1_")).isEmpty());
        QVERIFY(!lines.filter(QStringLiteral("_C4_02_C1_")).isEmpty());
    } else if (!limitPacket) {
        QVERIFY(lines[0].contains(QStringLiteral("_0F_00_00_28_00_02_FF_07_00_09_08_**_**_**_**_**_**_**_**_")));
        // A damaged answer took the first try.
        const QString answer = lines.value(damagedHeaderByte > 0 ? 5 : 3);
        QVERIFY2(answer.contains(QStringLiteral("_C4_01_C1_00_09_08_**_**_**_**_**_**_**_**_")), qPrintable(answer));
    }
    int maskedMessages = 0;
    for (const QList<QVariant>& args : messages) {
        const QString text = args.at(0).toString();
        for (int i = 0; i + 3 <= secret.size(); ++i)
            QVERIFY(!text.contains(hexOf(secret.mid(i, 3))));
        maskedMessages += text.count(QStringLiteral("**_"));
    }
    QVERIFY(maskedMessages >= 2 * secret.size());
}

void tst_GXCommunicator::maskedHighLevelAuthentication_data()
{
    QTest::addColumn<bool>("limitPacket");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<qint64>("traceBefore");

    QTest::newRow("one frame each way") << false << false << qint64(0);
    // Packets of 32 bytes split the AARQ, the AARE and both answers over several frames; the trace
    // passes 1 MiB during the association and goes on in a new file.
    QTest::newRow("over HDLC segments, trace moved aside midway") << true << false << qint64(1048576 - 700);
    QTest::newRow("optical head echoing the frames sent") << false << true << qint64(0);
}

// A level-48 connect with a four-digit secret: neither challenge nor either answer shows in
// trace.txt, trace_old.txt or the texts for the exchange log, and nothing left there gives the
// secret to a search of every four-digit secret.
void tst_GXCommunicator::maskedHighLevelAuthentication()
{
    QFETCH(bool, limitPacket);
    QFETCH(bool, echo);
    QFETCH(qint64, traceBefore);

    const QByteArray secret = "4831";
    server = std::make_unique<MeterServer>(meterWithSecret(secret), QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    tcpPort = server->listenTcp();
    QVERIFY(tcpPort != 0);
    if (echo) {
        SessionBoard* board = &server->sessions();
        server->setSessionFactory([board](MeterModel* model) -> std::unique_ptr<LineSession> {
            return std::make_unique<EchoingSession>(model, board);
        });
    }
    if (traceBefore > 0) {
        QFile filler(QStringLiteral("trace.txt"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(int(traceBefore) - 1, 'x') + '\n');
    }
    makeLink(48, secret, limitPacket, 32);
    QSignalSpy messages(link.get(), &GXCommunicator::regMessage);
    QCOMPARE(connectTcp(), 0);

    // The four values: the client challenge and the meter's answer to it, the meter challenge
    // (recovered from the answer the meter was sent) and that answer.
    const CGXByteBuffer& ctos = client->GetClientChallenge();
    const QByteArray clientChallenge(reinterpret_cast<const char*>(ctos.GetData()), int(ctos.GetSize()));
    QByteArray sentAnswer;
    for (const dlms::server::RequestRecord& request : server->sessions().requests()) {
        if (request.service == dlms::server::Service::Action)
            sentAnswer
                = QByteArray(reinterpret_cast<const char*>(request.value.data()), int(request.value.size())).mid(2);
    }
    QCOMPARE(sentAnswer.size(), 16);
    const QByteArray serverChallenge = aesBlocks(secret, sentAnswer, true);
    const QList<QByteArray> values{clientChallenge, aesBlocks(secret, clientChallenge), serverChallenge, sentAnswer};
    QCOMPARE(clientChallenge.size(), 16);

    QStringList texts;
    if (traceBefore > 0) {
        const QStringList old = traceLines(QStringLiteral("trace_old.txt"));
        QVERIFY2(old.size() > 1, "the trace was not moved aside during the association");
        texts << old.mid(1);
    }
    const QStringList lines = texts + traceLines();
    int masked = 0;
    for (const QString& line : lines) {
        const int secretBytes = maskedSecretBytes(line);
        QVERIFY2(secretBytes >= 0, qPrintable(line));
        masked += secretBytes;
    }
    // Sent once and received once each; an echo brings what was sent back once more.
    QCOMPARE(masked, 4 * 16 + (echo ? 2 * 16 : 0));
    QStringList logTexts;
    for (const QList<QVariant>& args : messages)
        logTexts << args.at(0).toString();
    for (const QString& line : lines) {
        const QString text = QString(line).remove(stampPrefix);
        QVERIFY2(text.isEmpty() || logTexts.contains(text), qPrintable(line));
    }
    QVector<QByteArray> runs;
    for (const QString& text : lines + logTexts) {
        QVERIFY2(maskedSecretBytes(text) >= 0, qPrintable(text));
        for (const QByteArray& value : values) {
            for (int i = 0; i + 4 <= value.size(); ++i)
                QVERIFY2(!text.contains(hexOf(value.mid(i, 4))), qPrintable(text));
        }
        runs += clearRuns(text);
    }
    QCOMPARE(fourDigitSecrets(runs), QStringList());
    // The search itself finds a secret from one challenge and its answer in clear.
    QCOMPARE(fourDigitSecrets({serverChallenge, sentAnswer}), QStringList{QString::fromLatin1(secret)});
}

void tst_GXCommunicator::maskedOnNoisyLine_data()
{
    QTest::addColumn<int>("clientAddress");
    QTest::addColumn<bool>("serialLine");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("noiseEveryMs");
    QTest::addColumn<int>("waitSeconds");
    QTest::addColumn<int>("strayEveryMs"); // stray bytes after the connect, 0 none
    QTest::newRow("level 48, pseudo-terminal at 9600 Bd") << 48 << true << 9600 << 50 << 1 << 0;
    QTest::newRow("level 48, TCP paced at 9600 Bd") << 48 << false << 9600 << 50 << 1 << 0;
    QTest::newRow("level 48, TCP paced at 9600 Bd, stray bytes") << 48 << false << 9600 << 50 << 1 << 50;
    // The reader's password goes out in the AARQ only: nothing the meter sends is masked.
    QTest::newRow("level 32, pseudo-terminal at 9600 Bd") << 32 << true << 9600 << 50 << 1 << 0;
    // The copies hold the AARE back past the AARQ's try, which hears only the UA's: it comes in the
    // tries of the connect's next attempt.
    QTest::newRow("level 48, pseudo-terminal at 1200 Bd, copies every 30 ms") << 48 << true << 1200 << 30 << 2 << 0;
}

// A line that repeats the meter's last frame damaged, every 50 ms at 9600 Bd: the copies of the
// AARE and of the meter's answer run past the tries' ends, so tries begin inside a copy's secret
// or behind a copy whose opening flag they missed. A connect (two attempts, as the device worker
// makes them, and more when the first one fails) and a read show no four bytes of either challenge,
// either answer or the password in the trace or in any exchange log row, while the read's value
// and the frames that carry no secret stay in clear. The reads after the first one, whose
// answers, their copies and the stray bytes carry no secret, mask nothing at all.
void tst_GXCommunicator::maskedOnNoisyLine()
{
    QFETCH(int, clientAddress);
    QFETCH(bool, serialLine);
    QFETCH(int, baud);
    QFETCH(int, noiseEveryMs);
    QFETCH(int, waitSeconds);
    QFETCH(int, strayEveryMs);
    LineSettings line;
    line.baudRate = baud;
    line.noiseEveryMs = noiseEveryMs;
    server->setLineSettings(line);
    makeLink(clientAddress, "12345678", false, 128, quint32(waitSeconds));
    QSignalSpy messages(link.get(), &GXCommunicator::regMessage);
    if (serialLine) {
        const QString port = server->openPty();
        QVERIFY2(!port.isEmpty(), qPrintable(server->errorString()));
        SerialParams serial;
        serial.PortName = port;
        QCOMPARE(link->Open(serial), 0);
    } else {
        QCOMPARE(link->Connect(QStringLiteral("127.0.0.1"), tcpPort), 0);
    }
    // The line that holds the AARE back so long fails the connect: the worker tries once more.
    const bool slow = baud < 9600;
    int connected = link->InitializeConnection();
    if (slow && connected != 0)
        connected = link->InitializeConnection();
    if (!slow) {
        QCOMPARE(connected, 0);
        CGXDLMSClock clock("0.0.1.0.0.255");
        QVERIFY(link->ReadValue(&clock, 2, 3));
        QCOMPARE(clock.GetTime().GetValue().tm_year, 124);
    }

    QList<QByteArray> secrets = highLevelSecrets(server->exchanges());
    // Every AARE the meter sent has a challenge; the slow line's connect may end before the ACTION.
    if (clientAddress == 48)
        QVERIFY(secrets.size() >= (slow ? 1 : 4));
    else
        QVERIFY(secrets.isEmpty());
    secrets << QByteArray("12345678");
    QStringList texts = traceLines();
    for (const QList<QVariant>& args : messages)
        texts << args.at(0).toString();
    int windows = 0;
    for (const QString& text : texts) {
        for (const QByteArray& run : clearRuns(text)) {
            for (const QByteArray& secret : secrets) {
                for (int i = 0; i + 4 <= secret.size(); ++i) {
                    ++windows;
                    QVERIFY2(!run.contains(secret.mid(i, 4)), qPrintable(text));
                }
            }
        }
        if (clientAddress == 32 && text.contains(QStringLiteral("Rx: ")))
            QVERIFY2(!text.contains(QLatin1Char('*')), qPrintable(text));
    }
    QVERIFY(windows > 0);
    if (slow)
        return;
    // The clock's reply in clear, its frame's length, addresses and control with it.
    const QRegularExpression clockReply(
        QStringLiteral("7E_A0_1F_.._02_21_.._.._.._E6_E7_00_C4_01_C1_00_09_0C_07_E8_02_0F_"));
    QVERIFY(traceLines().last().remove(QLatin1Char(' ')).contains(clockReply));

    if (strayEveryMs > 0) {
        LineFaultPlan plan;
        plan.strayEveryMs = strayEveryMs;
        plan.strayForMs = 60000;
        server->setLineFaults(plan);
    }
    const int linesBefore = traceLines().size();
    messages.clear();
    CGXDLMSData serialNumber("0.0.96.1.0.255");
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData status("0.0.96.11.0.255");
    for (CGXDLMSObject* object : std::initializer_list<CGXDLMSObject*>{&serialNumber, &clock, &status, &clock})
        QVERIFY(link->ReadValue(object, 2, 3));
    QStringList readTexts = traceLines().mid(linesBefore);
    for (const QList<QVariant>& args : messages)
        readTexts << args.at(0).toString();
    for (const QString& text : readTexts)
        QVERIFY2(!text.contains(QLatin1Char('*')), qPrintable(text));
}

void tst_GXCommunicator::readFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("accessResult");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("valueStored");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("disconnects");
    QTest::addColumn<int>("reconnects");
    QTest::addColumn<int>("requests");

    enum { None, Silent, Dm, Frmr, Rnr, RnrAlways };
    QTest::newRow("never answers") << int(Silent) << 0 << false << false << readFailed << 1 << 0 << 3;
    QTest::newRow("read-write denied") << int(None) << 3 << true << false << QString() << 0 << 0 << 1;
    QTest::newRow("object undefined") << int(None) << 4 << true << false << QString() << 0 << 0 << 1;
    QTest::newRow("object unavailable") << int(None) << 11 << true << false << QString() << 0 << 0 << 1;
    // Any other answer is the meter's word: asked once, the line kept.
    QTest::newRow("hardware fault") << int(None) << 1 << false << false << readFailed << 0 << 0 << 1;
    // A meter asking to be asked again: every try, then one box; the line kept.
    QTest::newRow("temporary failure") << int(None) << 2 << false << false << readFailed << 0 << 0 << 3;
    QTest::newRow("DM") << int(Dm) << 0 << false << false << readFailed << 0 << 1 << 1;
    // The meter refused the frame: a new link (SNRM, AARQ), and the read asked again on it.
    QTest::newRow("FRMR") << int(Frmr) << 0 << true << true << QString() << 0 << 0 << 4;
    QTest::newRow("RNR, then the answer") << int(Rnr) << 0 << true << true << QString() << 0 << 0 << 2;
    // Resent for as long as one reply may be waited for (1 s), not for ever.
    QTest::newRow("RNR to every frame") << int(RnrAlways) << 0 << false << false << readFailed << 1 << 0 << 6;
}

void tst_GXCommunicator::readFaults()
{
    QFETCH(int, fault);
    QFETCH(int, accessResult);
    QFETCH(bool, result);
    QFETCH(bool, valueStored);
    QFETCH(QString, message);
    QFETCH(int, disconnects);
    QFETCH(int, reconnects);
    QFETCH(int, requests);

    makeLink(16);
    QCOMPARE(connectTcp(), 0);
    dlms::server::Faults faults;
    faults.silent = fault == 1;
    faults.dmReplies = fault == 2 ? 1 : 0;
    faults.frmrReplies = fault == 3 ? 1 : 0;
    faults.rnrReplies = fault == 4 ? 1 : fault == 5 ? 1000 : 0;
    if (accessResult != 0) {
        dlms::server::AccessFault access;
        access.name = {0, 0, 96, 1, 0, 255};
        access.operation = dlms::server::Operation::Read;
        access.index = 2;
        access.result = accessResult;
        faults.accessFaults.push_back(access);
    }
    server->sessions().setFaults(faults);
    QFile::remove(QStringLiteral("trace.txt"));

    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    QSignalSpy lost(link.get(), &GXCommunicator::signalDisconnect);
    QSignalSpy broken(link.get(), &GXCommunicator::signalReConnect);
    CGXDLMSData serial("0.0.96.1.0.255");
    QCOMPARE(link->ReadValue(&serial, 2, 3), result);
    QCOMPARE(serial.GetValue().vt != DLMS_DATA_TYPE_NONE, valueStored);
    QCOMPARE(errors.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(errors.first().at(0).toString(), message);
    QCOMPARE(lost.size(), disconnects);
    QCOMPARE(broken.size(), reconnects);

    const QStringList lines = traceLines();
    QCOMPARE(lines.filter(QStringLiteral(" Tx: ")).size(), requests);
    if (fault == 1) {
        // Each silent try leaves a reply line of the stamp alone.
        const QStringList empty = lines.filter(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d: $")));
        QCOMPARE(empty.size(), 3);
    }
}

void tst_GXCommunicator::rangeReadDenied()
{
    makeLink(32, "12345678");
    QCOMPARE(connectTcp(), 0);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QVERIFY(link->ReadValue(&profile, 3, 1));
    dlms::server::Faults faults;
    dlms::server::AccessFault access;
    access.name = {1, 0, 99, 1, 0, 255};
    access.index = 2;
    access.result = 3;
    faults.accessFaults.push_back(access);
    server->sessions().setFaults(faults);

    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    CGXDLMSVariant rows;
    QCOMPARE(link->ReadRowsByRange(&profile, CGXDateTime(2024, 1, 15, 0, 0, 0), CGXDateTime(2024, 1, 15, 6, 0, 0),
                                   rows, 3),
             1);
    QCOMPARE(errors.size(), 0);
    QVERIFY(profile.GetBuffer().empty());

    faults = dlms::server::Faults();
    faults.dmReplies = 1;
    server->sessions().setFaults(faults);
    QSignalSpy lost(link.get(), &GXCommunicator::signalDisconnect);
    QCOMPARE(link->ReadRowsByRange(&profile, CGXDateTime(2024, 1, 15, 0, 0, 0), CGXDateTime(2024, 1, 15, 6, 0, 0),
                                   rows, 3),
             0);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toString(), accessError);
    QCOMPARE(lost.size(), 1);
}

void tst_GXCommunicator::notificationDuringReply_data()
{
    QTest::addColumn<bool>("asUi");
    QTest::newRow("in an I-frame") << false;
    QTest::newRow("in a UI frame") << true;
}

void tst_GXCommunicator::notificationDuringReply()
{
    QFETCH(bool, asUi);
    makeLink(16);
    QCOMPARE(connectTcp(), 0);
    server->sessions().pushEventNotification(1, QStringLiteral("0.0.96.11.0.255"), 2,
                                             AxdrValue::integer(AxdrValue::UInt16, 17), asUi);
    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    CGXDLMSData serial("0.0.96.1.0.255");
    QVERIFY(link->ReadValue(&serial, 2, 1));
    QCOMPARE(serial.GetValue().vt, DLMS_DATA_TYPE_OCTET_STRING);
    QCOMPARE(errors.size(), 0);
}

void tst_GXCommunicator::stopDuringTry_data()
{
    QTest::addColumn<int>("retries");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("disconnects");

    // The user's stop is no failure: no box, the line kept, whichever try it ends.
    QTest::newRow("during the last try") << 1 << 0 << 0;
    QTest::newRow("during an earlier try") << 3 << 0 << 0;
}

void tst_GXCommunicator::stopDuringTry()
{
    QFETCH(int, retries);
    QFETCH(int, messages);
    QFETCH(int, disconnects);

    // The wait outlasts one TCP read, so the stop is seen before the time-out.
    makeLink(16, QByteArray(), false, 128, 5);
    QCOMPARE(connectTcp(), 0);
    dlms::server::Faults faults;
    faults.silent = true;
    server->sessions().setFaults(faults);
    QFile::remove(QStringLiteral("trace.txt"));

    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    QSignalSpy lost(link.get(), &GXCommunicator::signalDisconnect);
    CGXDLMSData serial("0.0.96.1.0.255");
    stopAfter(300);
    QVERIFY(!link->ReadValue(&serial, 2, retries));
    joinStopper();
    QCOMPARE(errors.size(), messages);
    if (messages)
        QCOMPARE(errors.first().at(0).toString(), readFailed);
    QCOMPARE(lost.size(), disconnects);
    // The stop ends the exchange without a reply line.
    QCOMPARE(traceLines().size(), 1);
}

void tst_GXCommunicator::stopBetweenWriteTries()
{
    makeLink(48, "12345678");
    QCOMPARE(connectTcp(), 0);
    dlms::server::Faults faults;
    faults.silent = true;
    server->sessions().setFaults(faults);

    CGXDLMSData factoryMode("1.2.3.4.5.255");
    factoryMode.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    factoryMode.SetValue(CGXDLMSVariant(static_cast<unsigned int>(0)));
    // Stopped inside the first try's wait: that try ends with 252, the second is not made.
    stopAfter(300);
    QCOMPARE(link->Write(&factoryMode, 2, 3), int(GXCommunicator::StoppedInExchange));
    joinStopper();
    link->PermitOperationReadWrite(false);
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSVariant shift(static_cast<short>(10));
    QCOMPARE(link->Method(&clock, 6, shift, 2), 3);

    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    QSignalSpy broken(link.get(), &GXCommunicator::signalReConnect);
    QVERIFY(!link->TryWrite(&factoryMode, 2, 1));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Ошибка записи данных"));
    QCOMPARE(broken.size(), 1);
}

void tst_GXCommunicator::stopBeforeRequest_data()
{
    QTest::addColumn<bool>("rangeRead");

    QTest::newRow("value read") << false;
    QTest::newRow("range read") << true;
}

// A stop that lands before a read has sent anything: the read ends at once, and the next batch's
// request is still answered, which it is not once a request made and left unsent has taken a frame
// sequence number.
void tst_GXCommunicator::stopBeforeRequest()
{
    QFETCH(bool, rangeRead);
    makeLink(32, "12345678");
    QCOMPARE(connectTcp(), 0);
    QFile::remove(QStringLiteral("trace.txt"));

    CGXDLMSData serial("0.0.96.1.0.255");
    link->StopAfterExchange();
    if (rangeRead) {
        CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
        CGXDLMSVariant rows;
        QCOMPARE(link->ReadRowsByRange(&profile, CGXDateTime(2024, 1, 15, 0, 0, 0), CGXDateTime(2024, 1, 15, 6, 0, 0),
                                       rows, 3),
                 int(GXCommunicator::RangeReadRefused));
    } else {
        QVERIFY(!link->ReadValue(&serial, 2, 3));
    }
    QCOMPARE(traceLines(), QStringList());

    // As the next batch begins.
    link->PermitOperationReadWrite(true);
    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    QVERIFY(link->ReadValue(&serial, 2, 1));
    QCOMPARE(errors.size(), 0);
    QCOMPARE(QString::fromStdString(serial.GetValue().ToString()), QStringLiteral("30 31 32 33 34 35 36 37 38 39 30 31 32"));
}

void tst_GXCommunicator::longReplyCut()
{
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = 128;
    server->sessions().setSettings(settings);
    makeLink(32, "12345678");
    QCOMPARE(connectTcp(), 0);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QVERIFY(link->ReadValue(&profile, 3, 1));
    dlms::server::Faults faults;
    faults.cutAfterBlock = 1;
    server->sessions().setFaults(faults);
    QFile::remove(QStringLiteral("trace.txt"));

    // The next block goes unanswered; the poll shows the meter took it and sends nothing: on a new
    // link the read is asked again, and meets the same silence. The read ends, and the line is
    // given up.
    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    QSignalSpy lost(link.get(), &GXCommunicator::signalDisconnect);
    CGXDLMSVariant rows;
    QCOMPARE(link->ReadRowsByRange(&profile, CGXDateTime(2024, 1, 15, 0, 0, 0), CGXDateTime(2024, 1, 15, 6, 0, 0),
                                   rows, 1),
             int(CGXDLMSClient::kOutOfStep));
    const QStringList sent = traceLines().filter(QStringLiteral(" Tx: "));
    QCOMPARE(sent.filter(QStringLiteral("_C0_02_C1_")).size(), 2);
    QCOMPARE(sent.filter(QStringLiteral("_93_")).size(), 1);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toString(), readFailed);
    QCOMPARE(lost.size(), 1);
}

void tst_GXCommunicator::readAfterUnheardAnswers_data()
{
    QTest::addColumn<bool>("damaged"); // else lost
    QTest::newRow("every answer damaged") << true;
    QTest::newRow("every answer lost") << false;
}

// A read given up whose every answer came damaged or never came: the meter sent its answer, and
// its send count is one on from what the link received. The next read takes the meter's intact
// answer at its first try, with no box, and the line stays.
void tst_GXCommunicator::readAfterUnheardAnswers()
{
    QFETCH(bool, damaged);
    makeLink(16);
    QCOMPARE(connectTcp(), 0);
    LineFaultPlan plan;
    plan.answerService = 0xC4;
    plan.spoilAnswers = damaged ? 3 : 0;
    plan.loseAnswers = damaged ? 0 : 3;
    server->setLineFaults(plan);
    CGXDLMSData serial("0.0.96.1.0.255");
    QString value;
    QCOMPARE(link->Read(&serial, 2, value, 3), int(GXCommunicator::NoReply));

    server->setLineFaults(LineFaultPlan());
    QFile::remove(QStringLiteral("trace.txt"));
    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    QSignalSpy lost(link.get(), &GXCommunicator::signalDisconnect);
    CGXDLMSData again("0.0.96.1.0.255");
    QVERIFY(link->ReadValue(&again, 2, 3));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(again.GetValue().byteArr.data()),
                        int(again.GetValue().byteArr.size())),
             QByteArray("0123456789012"));
    QCOMPARE(traceLines().filter(QStringLiteral(" Tx: ")).size(), 1);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(lost.size(), 0);
    QVERIFY(link->IsOpenPort());
}

// The link's first request, a read, is given up: its answer is lost on two tries and the first
// try's comes only just before the answer to the next read. The meter has not yet shown how it
// numbers its answers, but the invoke-id of the read given up is outstanding: the next read shows
// its own value at its first try, not the serial number, with no box, and the line stays.
void tst_GXCommunicator::firstAnswerOfLinkLate()
{
    makeLink(32, "12345678");
    client->SetAutoIncreaseInvokeID(true);
    QCOMPARE(connectTcp(), 0);
    LineFaultPlan plan;
    plan.answerService = 0xC4;
    plan.answerLateByRequests = 1;
    plan.loseAnswers = 3;
    server->setLineFaults(plan);
    CGXDLMSData serial("0.0.96.1.0.255");
    QString value;
    QCOMPARE(link->Read(&serial, 2, value, 3), int(GXCommunicator::NoReply));

    QFile::remove(QStringLiteral("trace.txt"));
    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    QSignalSpy lost(link.get(), &GXCommunicator::signalDisconnect);
    CGXDLMSData next("0.0.96.11.0.255");
    QVERIFY(link->ReadValue(&next, 2, 3));
    QCOMPARE(int(next.GetValue().vt), int(DLMS_DATA_TYPE_UINT16));
    QCOMPARE(next.GetValue().ToInteger(), 0);
    QCOMPARE(traceLines().filter(QStringLiteral(" Tx: ")).size(), 1);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(lost.size(), 0);
    QVERIFY(link->IsOpenPort());
}

void tst_GXCommunicator::connectGivesUp_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("refusedPort");

    QTest::newRow("host name") << QStringLiteral("localhost") << false;
    QTest::newRow("refused port") << QStringLiteral("127.0.0.1") << true;
}

// Both fail at once on every attempt: the attempts keep a pause between them, and the wait time
// (1 s here) still decides when Connect gives up.
void tst_GXCommunicator::connectGivesUp()
{
    QFETCH(QString, host);
    QFETCH(bool, refusedPort);
    quint16 port = tcpPort;
    if (refusedPort) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    makeLink(16);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(link->Connect(host, port), int(GXCommunicator::CommunicationError));
    QVERIFY(timer.elapsed() >= 1000);
    QVERIFY2(link->connectAttempts >= 2 && link->connectAttempts <= 12, qPrintable(QString::number(link->connectAttempts)));
    QVERIFY(!link->IsOpenPort());
    QVERIFY(!link->IsPermitReadWrite());
    QCOMPARE(link->InitializeConnection(), 1);  // no transport is left
}

// A meter's answer split anywhere, the two parts read separately: the link still joins them into
// one reply. The peer sends the second part only once the link has reported the first.
void tst_GXCommunicator::replySplitAtEveryByte()
{
    makeLink(16);
    dlms::hdlc::HdlcLink meter(dlms::hdlc::Role::Server);
    meter.SetOwnAddress(static_cast<unsigned int>(client->GetServerAddress()));
    meter.SetPeerAddress(static_cast<unsigned int>(client->GetClientAddress()));
    const CGXByteBuffer info = CGXByteBuffer::FromHexString("81 80 14 05 02 00 80 06 02 00 80 07 04 00 00 00 01 08 04 00 00 00 01");
    CGXByteBuffer uaFrame;
    meter.BuildFrame(0x73, &info, uaFrame);
    const QByteArray ua(reinterpret_cast<const char*>(uaFrame.GetData()), static_cast<int>(uaFrame.GetSize()));

    std::vector<CGXByteBuffer> snrm;
    QCOMPARE(client->SNRMRequest(snrm), 0);
    const int snrmSize = static_cast<int>(snrm.at(0).GetSize());
    std::atomic<int> rxTexts{0};
    connect(link.get(), &GXCommunicator::regMessage, this, [&rxTexts](const QString& text) {
        if (text.startsWith(QStringLiteral(" Rx: ")))
            ++rxTexts;
    });
    LoopbackServer peer([&](QTcpSocket& socket, LoopbackServer& s) {
        for (int split = 1; split < ua.size() && !s.stopping(); ++split) {
            if (LoopbackServer::receive(socket, snrmSize, 5000).size() != snrmSize)
                return;
            const int seen = rxTexts;
            LoopbackServer::send(socket, ua.left(split));
            QElapsedTimer waited;
            waited.start();
            while (rxTexts == seen && !waited.hasExpired(5000) && !s.stopping())
                QThread::yieldCurrentThread();
            LoopbackServer::send(socket, ua.mid(split));
        }
        while (!s.stopping() && socket.state() == QAbstractSocket::ConnectedState)
            socket.waitForReadyRead(10);
    });
    QCOMPARE(link->Connect(QStringLiteral("127.0.0.1"), peer.port()), 0);
    for (int split = 1; split < ua.size(); ++split) {
        std::vector<CGXByteBuffer> packets;
        QCOMPARE(client->SNRMRequest(packets), 0);
        QCOMPARE(packets.size(), size_t(1));
        CGXReplyData reply;
        QCOMPARE(link->ReadDataBlock(packets, reply), 0);
        QCOMPARE(int(reply.GetCommand()), int(DLMS_COMMAND_UA));
        QVERIFY(reply.GetData() == info);
        const QString expected = QStringLiteral(" Rx: ") + hexOf(ua.left(split)) + QLatin1Char(' ') + hexOf(ua.mid(split));
        QCOMPARE(traceLines().last().mid(14), expected);
    }
}

void tst_GXCommunicator::closeTwice()
{
    makeLink(16);
    QCOMPARE(link->Close(), 0);
    QVERIFY(!link->IsPermitReadWrite());
    link->PermitOperationReadWrite(true);
    QCOMPARE(connectTcp(), 0);
    QCOMPARE(link->Close(), 0);
    QCOMPARE(link->Close(), 0);
    QVERIFY(!link->IsOpenPort());
    QCOMPARE(link->Disconnect(false), 0);
}

void tst_GXCommunicator::emptyPacketList()
{
    makeLink(16);
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    QCOMPARE(link->ReadDataBlock(packets, reply), -2);
    QCOMPARE(client->SNRMRequest(packets), 0);
    QCOMPARE(link->ReadDataBlock(packets, reply), 1);
}

void tst_GXCommunicator::serialLines_data()
{
    QTest::addColumn<bool>("modem");
    QTest::newRow("pseudo-terminal serial line") << false;
    QTest::newRow("modem on a pseudo-terminal") << true;
}

void tst_GXCommunicator::serialLines()
{
    QFETCH(bool, modem);
    LineSettings line;
    line.modem = modem;
    server->setLineSettings(line);
    const QString port = server->openPty();
    QVERIFY2(!port.isEmpty(), qPrintable(server->errorString()));

    makeLink(48, "12345678");
    QSignalSpy messages(link.get(), &GXCommunicator::regMessage);
    SerialParams serial;
    serial.PortName = port;
    serial.IsModemConnection = modem;
    serial.PhoneNumber = QStringLiteral("5551234");
    serial.CommandWaitTime = 1;
    serial.ConnectionWaitTime = 2;
    QCOMPARE(link->Open(serial), 0);
    QVERIFY(link->IsOpenPort());
    QCOMPARE(link->InitializeConnection(), 0);

    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QVERIFY(link->ReadValue(&profile, 3, 1));
    CGXDLMSVariant rows;
    QCOMPARE(link->ReadRowsByRange(&profile, CGXDateTime(2024, 1, 15, 0, 0, 0), CGXDateTime(2024, 1, 15, 6, 0, 0),
                                   rows, 1),
             0);
    QCOMPARE(profile.GetBuffer().size(), size_t(13));
    CGXDLMSData serialNumber("0.0.96.1.0.255");
    QString text;
    QCOMPARE(link->Read(&serialNumber, 2, text, 1), 0);
    QVERIFY(!text.isEmpty());

    QCOMPARE(link->Disconnect(modem), 0);
    QCOMPARE(link->Close(), 0);
    QVERIFY(!link->IsOpenPort());

    QStringList texts;
    for (const QList<QVariant>& args : messages)
        texts << args.at(0).toString();
    QCOMPARE(texts.contains(QStringLiteral("Tx: ATD5551234..")), modem);
    QCOMPARE(texts.contains(QStringLiteral("Tx: ATH0..")), modem);
}

void tst_GXCommunicator::portErrorDuringWait()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));

    makeLink(16, QByteArray(), false, 128, 10);
    SerialParams serial;
    serial.PortName = slave;
    QCOMPARE(link->Open(serial), 0);

    // The far end goes away while a reply is awaited, as a pulled USB adapter leaves a port: the
    // exchange ends at once as on a lost line and the port is closed, instead of reading the failed
    // line over and over until the wait is out.
    std::thread drop([master] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::close(master);
    });
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client->SNRMRequest(packets), 0);
    CGXReplyData reply;
    QElapsedTimer timer;
    timer.start();
    int ret = 0;
    {
        const DebugLineCounter failedReads(QStringLiteral("Read failed"));
        ret = link->ReadDataBlock(packets, reply);
        QVERIFY2(failedReads.count() <= 2, qPrintable(QString::number(failedReads.count())));
    }
    drop.join();
    QCOMPARE(ret, int(GXCommunicator::CommunicationError));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!link->IsOpenPort());
    QVERIFY(traceLines().last().contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d: $"))));
    QCOMPARE(link->Close(), 0);
}

void tst_GXCommunicator::openFailureReachesUser_data()
{
    QTest::addColumn<bool>("portExists");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<int>("dialAnswer");
    QTest::addColumn<QString>("text");
    QTest::newRow("port that cannot be opened") << false << QString() << int(ModemFrontEnd::Connect)
                                                << "Не удалось открыть порт /nonexistent/ttyKR0: ";
    QTest::newRow("phone number refused") << true << "123;H0" << int(ModemFrontEnd::Connect)
                                          << krTerminal::InvalidPhoneNumberText();
    QTest::newRow("line busy") << true << "5551234" << int(ModemFrontEnd::Busy)
                               << "Телефонная линия прибора учета занята (BUSY)";
}

void tst_GXCommunicator::openFailureReachesUser()
{
    QFETCH(bool, portExists);
    QFETCH(QString, phone);
    QFETCH(int, dialAnswer);
    QFETCH(QString, text);
    LineSettings line;
    line.modem = true;
    line.dialAnswer = static_cast<ModemFrontEnd::DialAnswer>(dialAnswer);
    server->setLineSettings(line);
    SerialParams serial;
    serial.PortName = portExists ? server->openPty() : QStringLiteral("/nonexistent/ttyKR0");
    QVERIFY(!serial.PortName.isEmpty());
    serial.IsModemConnection = !phone.isEmpty();
    serial.PhoneNumber = phone;
    serial.CommandWaitTime = 1;
    serial.ConnectionWaitTime = 2;
    makeLink(16);
    QSignalSpy errors(link.get(), &GXCommunicator::sendErrorMessage);
    QCOMPARE(link->Open(serial), int(GXCommunicator::CommunicationError));
    QVERIFY(!link->IsOpenPort());
    QCOMPARE(errors.count(), 1);
    QVERIFY2(errors.first().first().toString().startsWith(text), qPrintable(errors.first().first().toString()));
}

void tst_GXCommunicator::transportsOnWorkerThread()
{
    // As in the program: the communicator is made on one thread and used on the worker's.
    makeLink(16);
    QThread worker;
    worker.start();
    QObject context;
    context.moveToThread(&worker);
    int result = -1;
    QObject* transport = nullptr;
    QThread* transportThread = nullptr;
    QObject* transportParent = &context;
    QMetaObject::invokeMethod(&context, [&] {
        result = connectTcp();
        transport = link->net;
        transportThread = transport ? transport->thread() : nullptr;
        transportParent = transport ? transport->parent() : &context;
        link->Disconnect(false);
        link->Close();
    }, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
    QCOMPARE(result, 0);
    QVERIFY(transport);
    QCOMPARE(transportThread, &worker);
    QCOMPARE(transportParent, static_cast<QObject*>(nullptr));
    QVERIFY(!link->net);
}

KORVANE_TEST(tst_GXCommunicator)
#include "tst_gxcommunicator.moc"
