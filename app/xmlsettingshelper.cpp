#include "app/xmlsettingshelper.h"

#include "files/filemode.h"
#include "files/regularfile.h"
#include "settingstexts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>

namespace {

constexpr int blockSize = 16;                 // AES
constexpr int languageBytes = 254;            // WindowParams::Language holds this much text and a NUL
constexpr char paddingMarker = char(0x80);    // ISO/IEC 7816-4: 0x80, then zeros to the block end
constexpr int utf8Mib = 106;                  // IANA MIBenum of UTF-8
// The file holds a few kilobytes; anything far larger is not ours, and parsing it would hold up
// the start (16 s for 50 MB).
constexpr qint64 maxFileSize = 1024 * 1024;
// A write goes to "<file>.korvane-tmp-" and six letters first: a form of the program's own, so that
// the start-up sweep of what a killed write left never takes a user's file for one.
const char* const temporaryInfix = ".korvane-tmp-";

using Leaf = std::pair<const char*, std::function<void(const QString&)>>;

// Walks the tokens after a section's start tag up to its end tag (or the end of the document,
// or a reader error) and hands the text of every known leaf, at any depth, to its setter.
// Unknown elements are walked into, so a known leaf inside a wrapper is still found.
void readSection(QXmlStreamReader& reader, const QString& section, std::initializer_list<Leaf> leaves)
{
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == section)
            return;
        if (!reader.isStartElement())
            continue;
        for (const Leaf& leaf : leaves) {
            if (reader.name() != QLatin1String(leaf.first))
                continue;
            const QString text = reader.readElementText();
            if (!reader.hasError())
                leaf.second(text);
            break;
        }
    }
}

// A text that is not a decimal number gives 0; a number outside [minimum, maximum] leaves the
// field's default (a wrapped -1 would mean an unlimited log, -9600 a baud rate of 4294957696).
template <typename T>
std::function<void(const QString&)> number(T& field, qlonglong minimum = std::numeric_limits<T>::min(),
                                           qlonglong maximum = std::numeric_limits<T>::max())
{
    return [&field, minimum, maximum](const QString& text) {
        static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("\\s*[+-]?[0-9]+\\s*")));
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok);
        if (ok && value >= minimum && value <= maximum)
            field = static_cast<T>(value);
        else if (!ok && !integer.match(text).hasMatch())
            field = T(0);
    };
}

bool isUtf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QTextCodec::codecForMib(utf8Mib)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Only the exact text "true" is true.
std::function<void(const QString&)> boolean(bool& field)
{
    return [&field](const QString& text) { field = text == QLatin1String("true"); };
}

std::function<void(const QString&)> plain(QString& field)
{
    return [&field](const QString& text) { field = text; };
}

// A text that the whole pattern does not match is replaced by the fallback.
std::function<void(const QString&)> matching(QString& field, const char* pattern, const QString& fallback)
{
    return [&field, pattern, fallback](const QString& text) {
        const QRegularExpression re(QRegularExpression::anchoredPattern(QLatin1String(pattern)));
        field = re.match(text).hasMatch() ? text : fallback;
    };
}

// Cuts at a character boundary, so the stored text stays valid UTF-8.
void storeLanguage(char (&field)[256], const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > languageBytes) {
        int cut = languageBytes;
        while (cut > 0 && (uchar(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

QString associationName(qint32 association)
{
    switch (association) {
    case 48: return QStringLiteral("Configurator");
    case 32: return QStringLiteral("Read");
    default: return QStringLiteral("Public");
    }
}

// AES-256-CBC over whole blocks, padding left to the caller. Empty on a library failure.
QByteArray aes256Cbc(const QByteArray& key, const QByteArray& iv, const QByteArray& data, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray out(data.size() + blockSize, Qt::Uninitialized);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    int updated = 0;
    int finished = 0;
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                             reinterpret_cast<const unsigned char*>(key.constData()),
                             reinterpret_cast<const unsigned char*>(iv.constData()), encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), outBytes, &updated,
                            reinterpret_cast<const unsigned char*>(data.constData()), data.size()) != 1
        || EVP_CipherFinal_ex(ctx.get(), outBytes + updated, &finished) != 1)
        return {};
    out.resize(updated + finished);
    return out;
}

QString undecipherable(const char* reason)
{
    qDebug().noquote() << QStringLiteral("Cannot decipher the password in the settings file (%1); it is left empty.")
                              .arg(QLatin1String(reason));
    return {};
}

} // namespace

QString getStrBoolValue(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool isDialString(const QString& number)
{
    static const QRegularExpression dial(QRegularExpression::anchoredPattern(QStringLiteral("[0-9+*#,PTWptw ]*")));
    return !number.trimmed().isEmpty() && dial.match(number).hasMatch();
}

XmlSettingsHelper::XmlSettingsHelper()
    : fileName(QStringLiteral("ConfigKorvane.xml"))
    , keyText(QStringLiteral(KORVANE_SETTINGS_KEY_TEXT))
    , ivText(QStringLiteral(KORVANE_SETTINGS_IV_TEXT))
    , key(QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Sha256))
    , iv(QCryptographicHash::hash(ivText.toUtf8(), QCryptographicHash::Md5))
    , nameDocumentElement(QStringLiteral("nameDocument"))
    , linkDocumentElement(QStringLiteral("linkDocument"))
{
}

void XmlSettingsHelper::InitDefaultSettings(AppSettings& settings)
{
    AppSettings defaults;
    defaults.documentsParams.ListDocuments.swap(settings.documentsParams.ListDocuments);
    settings = std::move(defaults);
}

void XmlSettingsHelper::read(AppSettings& settings)
{
    InitDefaultSettings(settings);
    readOutcome = ReadOutcome::NotWhole;
    passwordLost = false;

    const RegularFile::Content file = RegularFile::read(fileName, maxFileSize);
    switch (file.outcome) {
    case RegularFile::Outcome::Read:
        break;
    case RegularFile::Outcome::Missing:
    case RegularFile::Outcome::CannotOpen:
        if (file.outcome == RegularFile::Outcome::Missing)
            readOutcome = ReadOutcome::Missing;
        qDebug().noquote() << QStringLiteral("Cannot read file %1(%2).").arg(fileName, file.systemReason);
        return;
    case RegularFile::Outcome::NotRegular:
        readOutcome = ReadOutcome::NotRegular;
        qDebug().noquote() << QStringLiteral("Settings file %1 is no regular file (a FIFO, a device or a folder); it "
                                             "is not read.")
                                  .arg(fileName);
        return;
    case RegularFile::Outcome::TooLarge:
        qDebug().noquote() << QStringLiteral("Settings file %1 is larger than %2 bytes; it is not read.")
                                  .arg(fileName)
                                  .arg(maxFileSize);
        return;
    }
    const QByteArray& content = file.bytes;

    QXmlStreamReader reader(content);
    int document = 0;
    bool rootSeen = false;
    bool ownRoot = false;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        if (!rootSeen) {
            rootSeen = true;
            ownRoot = name == QLatin1String("Settings");
        }
        if (name == QLatin1String("Window")) {
            ParseElementWindow(reader, settings.windowParams);
        } else if (name == QLatin1String("Net")) {
            ParseElementNet(reader, settings.connectionParams.netParams);
        } else if (name == QLatin1String("Serial")) {
            ParseElementSerial(reader, settings.connectionParams.serialParams);
        } else if (name == QLatin1String("Dlms")) {
            ParseElementDLMS(reader, settings.connectionParams.dlmsParams);
        } else if (name == QLatin1String("MediaType")) {
            const QString text = reader.readElementText();
            if (!reader.hasError())
                settings.connectionParams.MediaType = text == QLatin1String("Net") ? 1 : 0;
        } else if (name == QLatin1String("UseListDocuments")) {
            const QString text = reader.readElementText();
            if (!reader.hasError())
                boolean(settings.documentsParams.UseListDocuments)(text);
        } else if (name == QLatin1String("Document") + QString::number(document)) {
            ParseElementDocumentation(reader, settings.documentsParams);
            ++document;
        }
    }
    if (reader.hasError()) {
        qDebug().noquote() << QStringLiteral("Settings file %1 is damaged at line %2 (%3); the rest keeps its defaults.")
                                  .arg(fileName)
                                  .arg(reader.lineNumber())
                                  .arg(reader.errorString());
        return;
    }
    // The reader turns bytes that are not UTF-8 into replacement characters without a word.
    const QString encoding = reader.documentEncoding().toString();
    const bool textIntact = (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                            || isUtf8(content);
    if (!textIntact)
        qDebug().noquote() << QStringLiteral("Settings file %1 is not UTF-8 text.").arg(fileName);
    if (ownRoot && textIntact && !passwordLost)
        readOutcome = ReadOutcome::Whole;
}

QString XmlSettingsHelper::KeepDamagedFile()
{
    AppSettings scratch;
    read(scratch);
    if (readOutcome != ReadOutcome::NotWhole)
        return {};
    const QString copy = fileName + QDateTime::currentDateTime().toString(QStringLiteral(".yyyyMMdd-hhmmss")) + QStringLiteral(".bak");
    QFile::remove(copy);
    if (!QFile::copy(fileName, copy)) {
        qDebug().noquote() << QStringLiteral("Cannot keep a copy of the damaged settings file %1 as %2.").arg(fileName, copy);
        return {};
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

void XmlSettingsHelper::ParseElementWindow(QXmlStreamReader& reader, WindowParams& params)
{
    readSection(reader, QStringLiteral("Window"), {
        {"Width", number(params.Width)},
        {"Height", number(params.Height)},
        {"Maximized", boolean(params.Maximized)},
        {"ShowLogger", boolean(params.ShowLogger)},
        {"Language", [&params](const QString& text) { storeLanguage(params.Language, text); }},
        {"PhysicalQuantity", number(params.PhysicalQuantity)},
        // The log dock takes an int, where 0 and below mean no limit.
        {"MaxCountRowsLog", number(params.MaxCountRowsLog, 1, std::numeric_limits<int>::max())},
    });
}

void XmlSettingsHelper::ParseElementNet(QXmlStreamReader& reader, NetParams& params)
{
    // Octets above 255 pass: the pattern only checks the dotted form.
    readSection(reader, QStringLiteral("Net"), {
        {"Protocol", plain(params.Protocol)},
        {"HostName", matching(params.HostName, "[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}",
                              QStringLiteral("127.0.0.1"))},
        {"Port", number(params.Port)},
    });
}

void XmlSettingsHelper::ParseElementSerial(QXmlStreamReader& reader, SerialParams& params)
{
    readSection(reader, QStringLiteral("Serial"), {
        {"PortName", plain(params.PortName)},
        {"BaudRate", number(params.BaudRate)},
        {"DataBits", number(params.DataBits)},
        {"Parity", number(params.Parity)},
        {"StopBits", number(params.StopBits)},
        {"DtrEnable", boolean(params.DtrEnable)},
        {"RtsEnable", boolean(params.RtsEnable)},
        {"IsModemConnection", boolean(params.IsModemConnection)},
        {"CommandWaitTime", number(params.CommandWaitTime)},
        {"ConnectionWaitTime", number(params.ConnectionWaitTime)},
        // The dialog saves any number the modem can dial; blanks and longer numbers included.
        {"PhoneNumber", [&params](const QString& text) { params.PhoneNumber = isDialString(text) ? text : QString(); }},
    });
}

void XmlSettingsHelper::ParseElementDLMS(QXmlStreamReader& reader, DlmsParams& params)
{
    readSection(reader, QStringLiteral("Dlms"), {
        // Any other name, also in another case, leaves the association as it was.
        {"Association", [&params](const QString& text) {
             const QByteArray name = text.toUtf8();
             if (name == "Configurator")
                 params.Association = 48;
             else if (name == "Read")
                 params.Association = 32;
             else if (name == "Public")
                 params.Association = 16;
         }},
        {"Password", [this, &params](const QString& text) {
             params.Password = DecryptData(text.toUtf8());
             passwordLost = passwordLost || (!text.isEmpty() && params.Password.isEmpty());
         }},
        {"PhysicalId", number(params.PhysicalId)},
        {"LogicalId", number(params.LogicalId)},
        {"MaxWaitTime", number(params.MaxWaitTime)},
        {"LimitPacketSize", boolean(params.LimitPacketSize)},
        {"PacketSize", number(params.PacketSize)},
        {"Delay", number(params.Delay)},
    });
}

void XmlSettingsHelper::ParseElementDocumentation(QXmlStreamReader& reader, DocumentsParams& params)
{
    params.ListDocuments.clear();
    // An entry whose name or link is empty leaves its other value pending for the next entry.
    QString name;
    QString link;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("Documents"))
            return;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == nameDocumentElement) {
            const QString text = reader.readElementText();
            if (!reader.hasError())
                name = text;
        } else if (reader.name() == linkDocumentElement) {
            const QString text = reader.readElementText();
            if (!reader.hasError())
                link = text;
        }
        if (!name.isEmpty() && !link.isEmpty()) {
            params.ListDocuments.append({name, link});
            name.clear();
            link.clear();
        }
    }
}

bool XmlSettingsHelper::write(AppSettings& settings)
{
    // Resetting the record when the file was missing lost what the caller meant to save, for
    // instance the connection dialog's fields on a first start.
    writeError.clear();
    const auto failed = [this](const char* form, const QString& reason) {
        writeError = reason;
        qDebug().noquote() << QString::fromLatin1(form).arg(fileName, reason);
        return false;
    };

    QByteArray document;
    const WindowParams& window = settings.windowParams;
    const NetParams& net = settings.connectionParams.netParams;
    const SerialParams& serial = settings.connectionParams.serialParams;
    const DlmsParams& dlms = settings.connectionParams.dlmsParams;
    const DocumentsParams& documents = settings.documentsParams;

    QXmlStreamWriter xml(&document);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("Settings"));

    xml.writeStartElement(QStringLiteral("Window"));
    xml.writeTextElement(QStringLiteral("Width"), QString::number(window.Width));
    xml.writeTextElement(QStringLiteral("Height"), QString::number(window.Height));
    xml.writeTextElement(QStringLiteral("Maximized"), getStrBoolValue(window.Maximized));
    xml.writeTextElement(QStringLiteral("ShowLogger"), getStrBoolValue(window.ShowLogger));
    xml.writeTextElement(QStringLiteral("Language"),
                         QString::fromUtf8(window.Language, int(qstrnlen(window.Language, sizeof window.Language))));
    xml.writeTextElement(QStringLiteral("PhysicalQuantity"), QString::number(window.PhysicalQuantity));
    xml.writeTextElement(QStringLiteral("MaxCountRowsLog"), QString::number(window.MaxCountRowsLog));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Documents"));
    xml.writeTextElement(QStringLiteral("UseListDocuments"), getStrBoolValue(documents.UseListDocuments));
    for (int i = 0; i < documents.ListDocuments.size(); ++i) {
        xml.writeStartElement(QStringLiteral("Document") + QString::number(i));
        xml.writeTextElement(nameDocumentElement, documents.ListDocuments.at(i).name);
        xml.writeTextElement(linkDocumentElement, documents.ListDocuments.at(i).link);
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Connection"));

    xml.writeStartElement(QStringLiteral("Net"));
    xml.writeTextElement(QStringLiteral("Protocol"), net.Protocol);
    xml.writeTextElement(QStringLiteral("HostName"), net.HostName);
    xml.writeTextElement(QStringLiteral("Port"), QString::number(net.Port));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Serial"));
    xml.writeTextElement(QStringLiteral("PortName"), serial.PortName);
    xml.writeTextElement(QStringLiteral("BaudRate"), QString::number(serial.BaudRate));
    xml.writeTextElement(QStringLiteral("DataBits"), QString::number(serial.DataBits));
    xml.writeTextElement(QStringLiteral("Parity"), QString::number(serial.Parity));
    xml.writeTextElement(QStringLiteral("StopBits"), QString::number(serial.StopBits));
    xml.writeTextElement(QStringLiteral("DtrEnable"), getStrBoolValue(serial.DtrEnable));
    xml.writeTextElement(QStringLiteral("RtsEnable"), getStrBoolValue(serial.RtsEnable));
    xml.writeTextElement(QStringLiteral("IsModemConnection"), getStrBoolValue(serial.IsModemConnection));
    xml.writeTextElement(QStringLiteral("CommandWaitTime"), QString::number(serial.CommandWaitTime));
    xml.writeTextElement(QStringLiteral("ConnectionWaitTime"), QString::number(serial.ConnectionWaitTime));
    xml.writeTextElement(QStringLiteral("PhoneNumber"), serial.PhoneNumber);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Dlms"));
    xml.writeTextElement(QStringLiteral("Association"), associationName(dlms.Association));
    xml.writeTextElement(QStringLiteral("Password"), EncryptData(dlms.Password));
    xml.writeTextElement(QStringLiteral("PhysicalId"), QString::number(dlms.PhysicalId));
    xml.writeTextElement(QStringLiteral("LogicalId"), QString::number(dlms.LogicalId));
    xml.writeTextElement(QStringLiteral("MaxWaitTime"), QString::number(dlms.MaxWaitTime));
    xml.writeTextElement(QStringLiteral("LimitPacketSize"), getStrBoolValue(dlms.LimitPacketSize));
    xml.writeTextElement(QStringLiteral("PacketSize"), QString::number(dlms.PacketSize));
    xml.writeTextElement(QStringLiteral("Delay"), QString::number(dlms.Delay));
    xml.writeEndElement();

    xml.writeTextElement(QStringLiteral("MediaType"),
                         settings.connectionParams.MediaType == 1 ? QStringLiteral("Net") : QStringLiteral("Serial"));
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();

    if (xml.hasError())
        return failed("Cannot write file %1(%2).", tr("в настройках есть текст, который нельзя записать в файл XML"));

    // A symbolic link goes on naming the file: the file it names is the one replaced.
    QFileInfo target(fileName);
    for (int depth = 0; depth < 40 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    const QString path = target.filePath();
    const QByteArray pathBytes = QFile::encodeName(path);
    switch (RegularFile::writeTarget(path)) {
    case RegularFile::Target::Missing:
    case RegularFile::Target::Writable:
        break;
    case RegularFile::Target::NotRegular:
        // A FIFO would hold the write, and a device would take it.
        return failed("Cannot open file for write %1(%2).", tr("это не обычный файл (канал, устройство или папка)"));
    case RegularFile::Target::WriteProtected:
        // The rename below would replace it all the same.
        return failed("Cannot open file for write %1(%2).", tr("файл защищён от записи"));
    }
    // The document goes to a temporary file that replaces the old one only when complete.
    QTemporaryFile temporary(path + QLatin1String(temporaryInfix) + QStringLiteral("XXXXXX"));
    if (!temporary.open())
        return failed("Cannot open file for write %1(%2).", temporary.errorString());
    // The ciphered password is only as safe as the file.
    filemode::takeOver(temporary.handle(), path);
    errno = 0;
    if (temporary.write(document) != document.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0) {
        // QFile often says only "Unknown error"; the system's reason is what the user can act on.
        const int code = errno;
        return failed("Cannot write file %1(%2).", code != 0 ? qt_error_string(code) : temporary.errorString());
    }
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), pathBytes.constData()) != 0)
        return failed("Cannot write file %1(%2).", qt_error_string(errno));
    temporary.setAutoRemove(false);
    return true;
}

QStringList XmlSettingsHelper::RemoveStaleTemporaryFiles(const QDateTime& startedAt)
{
    // The write's own form: QTemporaryFile puts six letters in place of the template's X's.
    const QFileInfo settingsFile(fileName);
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(settingsFile.fileName() + QLatin1String(temporaryInfix))
        + QStringLiteral("[A-Za-z]{6}")));
    const QDir folder = settingsFile.absoluteDir();
    const qint64 cutoff = startedAt.toMSecsSinceEpoch();
    QStringList removed;
    for (const QString& name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!temporary.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        // lstat: a symbolic link is no file the write made, and is never followed.
        struct stat info = {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
            || info.st_nlink != 1)
            continue;
        const qint64 written = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
        if (written >= cutoff || ::unlink(path.constData()) != 0)
            continue;
        qDebug().noquote() << QStringLiteral("Removed %1, left by a settings write that did not finish.").arg(name);
        removed.append(name);
    }
    return removed;
}

QString XmlSettingsHelper::EncryptData(const QString& text)
{
    QByteArray data = text.toUtf8();
    if (data.isEmpty())
        return {};
    // Whole blocks used to go out bare, which read back wrongly when they ended in 0x80 (taken for
    // padding) or held a zero byte (taken for the end of the text). Those now get a full padding
    // block; readers that strip 7816-4 padding read both forms.
    const bool bareIsExact = data.size() % blockSize == 0 && !data.contains('\0') && data.back() != paddingMarker;
    if (!bareIsExact) {
        data.append(paddingMarker);
        data.append(QByteArray((blockSize - data.size() % blockSize) % blockSize, '\0'));
    }
    const QByteArray cipher = aes256Cbc(key, iv, data, true);
    if (cipher.isEmpty()) {
        qDebug() << "Cannot encipher the password for the settings file; it is written empty.";
        return {};
    }
    return QString::fromLatin1(cipher.toBase64());
}

QString XmlSettingsHelper::DecryptData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray::FromBase64Result base64 =
        QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!base64)
        return undecipherable("not Base64");
    if (base64.decoded.isEmpty() || base64.decoded.size() % blockSize != 0)
        return undecipherable("not whole cipher blocks");
    QByteArray data = aes256Cbc(key, iv, base64.decoded, false);
    if (data.isEmpty())
        return undecipherable("cipher failure");

    int end = data.size();
    while (end > 0 && data.at(end - 1) == '\0')
        --end;
    if (end > 0 && data.at(end - 1) == paddingMarker) {
        if (data.size() - (end - 1) > blockSize)
            return undecipherable("padding longer than a block");
        data.truncate(end - 1);
    } else {
        // A bare text of whole blocks ends at its first zero byte, if any.
        const int zero = data.indexOf('\0');
        if (zero >= 0)
            data.truncate(zero);
    }

    // Bytes that are not UTF-8 text mean the wrong key or a damaged value. A leading byte-order
    // mark is part of the password, not a header.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = QTextCodec::codecForMib(utf8Mib)->toUnicode(data.constData(), data.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return undecipherable("not UTF-8 text");
    return text;
}
