#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing a file whose name only a regular file may stand for (the settings file, a
// schedule file, the frame trace). A FIFO would hold the open until the other end comes and could
// then stream for ever, opening a device can act on it (a serial port raises DTR), and a folder holds
// no text: a name that is none of the program's files is refused before the open and again after it
// (the name may change between), and the open never waits. The name is followed through symbolic
// links.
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

// What a write that would put a file in the place of `path` finds there; a name that cannot be
// looked at counts as missing, and the write's own open then says why it fails. A file its mode
// bits protect from this user's writes is not to be replaced: the bits decide, since root may write
// anything and a write that goes through a temporary file and a rename is not stopped by the
// file's mode.
enum class Target { Missing, Writable, WriteProtected, NotRegular };
Target writeTarget(const QString& path);

// Opens `path` to append to it: only a regular file, or a new one (filemode::ownerOnly), and the
// open never waits, also when the name has become a FIFO since it was looked at. The descriptor; or
// -1 with `refused` set for what is no regular file, else with errno.
int openToAppend(const QString& path, bool& refused);

} // namespace RegularFile
