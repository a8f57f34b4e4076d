#pragma once

// Shared by the report and page tests: a workbook read back with Debian's python3 and openpyxl, and
// a stand-in user who answers the file dialog and closes the message boxes of an export.

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QFileDialog;

// The workbook as readxlsx.py prints it; an empty object when it cannot be read.
QJsonObject readWorkbook(const QString& path);
// The text of a cell, or an empty text for a cell not written.
QString cellText(const QJsonObject& book, const QString& cell);

// Answers an open file dialog as a user would: types the name and accepts, or cancels for an empty
// name.
void answerFileDialog(QFileDialog* dialog, const QString& name);

// While it lives: answers each file dialog with the next name (an empty name cancels), recording the
// folder and name it proposed, and closes each message box, recording its title and text (a
// question is answered yes).
class ModalAnswers : public QObject
{
public:
    explicit ModalAnswers(QStringList names = {});

    QStringList names;
    QStringList proposed;
    QStringList boxTexts;
    QStringList boxTitles;

private:
    QTimer timer;
};
