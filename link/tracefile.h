#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <functional>

// The frame trace file, kept open between lines. Each line is handed to the system at once, so a
// program that dies loses nothing. The size is tracked for the rotation; a file that was removed,
// moved aside or left behind by a change of working directory is noticed at the next line, and a
// new one starts where the name now points.
//
// Only a regular file is traced into: a FIFO in its place would hold the link in the open until a
// reader came, and a device would take the bytes. While the name stands for something else, no
// line is traced, and the user is told once. Something else under the older half's name is left
// alone too: the trace then stays where it is and goes on growing.
class TraceFile
{
    Q_DECLARE_TR_FUNCTIONS(TraceFile)

public:
    // `tell` gets the user's words on why lines are not traced: once, until a line is traced again.
    explicit TraceFile(const QString& fileName, std::function<void(const QString&)> tell = {});

    // Appends text and a line feed. A file that cannot be written is skipped silently.
    void writeLine(const QString& text);
    void close();

    // Moves fileName aside to "<base name>_old.txt" (replacing an older one) once it is larger than
    // 1 MiB; a file of exactly 1 MiB stays. Whether it moved: not when the older half's name stands
    // for no regular file, which is left as it is, nor when the rename failed.
    static bool rotateIfTooLarge(const QString& fileName);

private:
    bool openCurrent();
    void refuse(const QString& text);
    static QString olderHalf(const QString& fileName);

    QString fileName;
    QFile file;
    qint64 size = 0;
    std::function<void(const QString&)> tell;
    bool refusalTold = false;
};
