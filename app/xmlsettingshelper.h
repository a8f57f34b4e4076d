#pragma once

#include "app/abstractdata.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QXmlStreamReader;

// "true" or "false", the form of every boolean in the settings file.
QString getStrBoolValue(bool value);

// A phone number the modem can dial: digits, blanks, '+', '*', '#', ',' and the dial modifiers
// P, T and W (either case), with at least one character that is not a blank.
bool isDialString(const QString& number);

// The settings file "ConfigKorvane.xml" in the current working directory.
// Every user makes its own instance and its own AppSettings; the file is not locked and a
// write replaces it whole (through a temporary file, so a failed write leaves the old one).
// read() never writes the file, and reads only a regular file. The DLMS password is kept
// AES-256-CBC enciphered in Base64.
class XmlSettingsHelper : public AbstractData
{
    Q_DECLARE_TR_FUNCTIONS(XmlSettingsHelper)

public:
    // How the last read() went. A file that was not read whole (damaged XML, not UTF-8, another
    // root, over 1 MB, a password that does not decipher, unreadable) must not be replaced
    // without the user's word: its values would be lost. What is not a regular file (a FIFO, a
    // device, a folder) is not read and never replaced.
    enum class ReadOutcome { Missing, Whole, NotWhole, NotRegular };

    XmlSettingsHelper();

    void read(AppSettings& settings) override;
    ReadOutcome lastReadOutcome() const { return readOutcome; }
    QString filePath() const { return fileName; }
    // Before a save the user asked for: a file that does not read whole is copied beside it
    // first. Returns the copy's name; empty when the file reads whole, is missing, or the copy
    // failed (with a debug line).
    QString KeepDamagedFile();
    // Writes the record as it is, also when no file exists yet. False when the file was not
    // replaced; lastWriteError() then says why, in the user's words. A file whose mode protects it
    // from this user's writes is not replaced, whoever the user is.
    bool write(AppSettings& settings) override;
    QString lastWriteError() const { return writeError; }
    // At start-up: removes the temporary files that a write cut short by a kill left beside the
    // settings file. Only names of the write's own form (the file's name, ".korvane-tmp-" and six
    // letters), so no file of the user's is ever taken for one; only regular files of this user
    // with no other link, last written before `startedAt` (another instance may be writing one
    // now). Returns the names removed.
    QStringList RemoveStaleTemporaryFiles(const QDateTime& startedAt);

    // Every field except ListDocuments, which stays as it is.
    void InitDefaultSettings(AppSettings& settings);

    QString EncryptData(const QString& text);
    // Gives the empty text, with a debug line, for a value that does not decipher to UTF-8 text.
    QString DecryptData(const QByteArray& bytes);

    // Each takes the reader on the section's start tag and leaves it on its end tag.
    void ParseElementWindow(QXmlStreamReader& reader, WindowParams& params);
    void ParseElementNet(QXmlStreamReader& reader, NetParams& params);
    void ParseElementSerial(QXmlStreamReader& reader, SerialParams& params);
    void ParseElementDLMS(QXmlStreamReader& reader, DlmsParams& params);
    // Gathers every entry up to the end of "Documents" into a fresh ListDocuments.
    void ParseElementDocumentation(QXmlStreamReader& reader, DocumentsParams& params);

private:
    QString fileName;
    ReadOutcome readOutcome = ReadOutcome::Missing;
    QString writeError;
    bool passwordLost = false;
    QString keyText;
    QString ivText;
    QByteArray key;  // SHA-256 of keyText's UTF-8 bytes
    QByteArray iv;   // MD5 of ivText's UTF-8 bytes
    QString nameDocumentElement;
    QString linkDocumentElement;
};
