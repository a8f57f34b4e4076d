/*
 * Reads an exported workbook back as JSON by running readxlsx.py under python3, and answers the
 * modal dialogs an export opens. ModalAnswers polls the active modal widget every 20 ms. It gives
 * each file dialog the next name through answerFileDialog, and it records and closes each message
 * box.
 */
#include "reportcheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

QJsonObject readWorkbook(const QString& path)
{
    QProcess python;
    const QString script = qEnvironmentVariable("KORVANE_SOURCE_DIR") + QStringLiteral("/tests/readingpages/readxlsx.py");
    python.start(QStringLiteral("/usr/bin/python3"), {script, path});
    // A run that exceeds 60 s or exits nonzero logs the script's error output and yields an empty
    // object.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QString cellText(const QJsonObject& book, const QString& cell)
{
    // Each missing key along the chain gives an empty value, so the lookup never fails.
    return book.value(QStringLiteral("cells")).toObject().value(cell).toObject().value(QStringLiteral("value")).toString();
}

void answerFileDialog(QFileDialog* dialog, const QString& name)
{
    if (name.isEmpty()) {
        dialog->reject();
        return;
    }
    // Typed into the name field, as a user would; selectFile() is not applied at once.
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(name);
    // Queued: accepting may open a question box, which a later tick answers.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

ModalAnswers::ModalAnswers(QStringList answers) : names(std::move(answers))
{
    connect(&timer, &QTimer::timeout, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            const QStringList chosen = dialog->selectedFiles();
            // An empty selection is still recorded, so proposed keeps one entry per dialog seen.
            proposed << (chosen.isEmpty() ? QString() : chosen.first());
            // Once names runs out, every further file dialog is cancelled.
            answerFileDialog(dialog, names.isEmpty() ? QString() : names.takeFirst());
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxTexts << box->text();
            boxTitles << box->windowTitle();
            // A question (replace the file?) is answered yes; a note is closed.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->done(QMessageBox::Ok);
        }
    });
    // The timer is a member, so answering stops when the object is destroyed.
    timer.start(20);
}
