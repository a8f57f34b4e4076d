#pragma once

#include <QByteArray>
#include <QString>

// Reading a file whose name only a regular file may stand for (the settings file, a schedule file).
// A FIFO would hold the open until a writer comes and could then stream for ever, opening a device
// can act on it (a serial port raises DTR), and a folder holds no text: a name that is none of the
// program's files is refused before the open and again after it (the name may change between),
// and the open never waits. The name is followed through symbolic links.
namespace RegularFile {

enum class Outcome { Read, Missing, CannotOpen, NotRegular, TooLarge };

struct Content
{
    Outcome outcome = Outcome::CannotOpen;
    QByteArray bytes;     // Read: the whole file
    QString systemReason; // Missing, CannotOpen: the system's words
    qint64 size = 0;      // TooLarge: the size the file states, or the bytes read past the limit
};

// At most `limit` bytes are taken, whatever size the file states (files under /proc state 0).
Content read(const QString& path, qint64 limit);

// Nothing is there, or a regular file: a name a write may put a file in the place of.
bool missingOrRegular(const QString& path);

} // namespace RegularFile
