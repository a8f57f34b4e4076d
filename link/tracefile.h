#pragma once

#include <QFile>
#include <QString>

// The frame trace file, kept open between lines. Each line is handed to the system at once, so a
// program that dies loses nothing. The size is tracked for the rotation; a file that was removed,
// moved aside or left behind by a change of working directory is noticed at the next line, and a
// new one starts where the name now points.
class TraceFile
{
public:
    explicit TraceFile(const QString& fileName);

    // Appends text and a line feed. A file that cannot be written is skipped silently.
    void writeLine(const QString& text);
    void close();

    // Moves fileName aside to "<base name>_old.txt" (replacing an older one) once it is larger than
    // 1 MiB; a file of exactly 1 MiB stays.
    static void rotateIfTooLarge(const QString& fileName);

private:
    bool openCurrent();

    QString fileName;
    QFile file;
    qint64 size = 0;
};
