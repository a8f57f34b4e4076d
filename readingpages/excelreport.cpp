/*
 * Runs the workbook export shared by every table report: the constructor prepares the sheet's
 * column names, open() settles on a file name through the save dialog and a possible replace
 * question, a subclass's create() fills document, and close() writes it to fileName. open() must
 * come first, since close() saves to whatever fileName open() left. Every message is a modal box
 * without a parent, built with the same window flags.
 */
#include "readingpages/excelreport.h"

#include "readingpages/krreadingpage.h"
#include "widgets/krmessagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
using KRReadingPage::widgetText;

// Fixed-size dialog frame with a title and only a close button; the question, success and error
// boxes all use it.
const Qt::WindowFlags boxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                 | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
}

// 26 one-letter names, then 676 two-letter ones, 702 in all: index 0 is A, 25 is Z, 26 is AA and
// 701 is ZZ.
ExcelReport::ExcelReport()
{
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        columnNames.append(QString(QLatin1Char(letter)));
    for (char first = 'A'; first <= 'Z'; ++first) {
        for (char second = 'A'; second <= 'Z'; ++second)
            columnNames.append(QString(QLatin1Char(first)) + QLatin1Char(second));
    }
}

ExcelReport::~ExcelReport() = default;

// The base class fills nothing, so this saves an empty workbook; subclasses write their content
// between open() and close().
void ExcelReport::create()
{
    if (open())
        close();
}

bool ExcelReport::open()
{
    QString folder = QDir::currentPath() + widgetText(QT_TRANSLATE_NOOP("QWidget", "/Reports"));
    if (!QDir(folder).mkpath(QStringLiteral("."))) {
        showError(widgetText(QT_TRANSLATE_NOOP("QWidget", "Не удалось создать папку для отчетов \"%1\"."))
                      .arg(QDir::toNativeSeparators(folder)));
        // After the error the dialog still opens, but its proposed name is in the working
        // directory itself.
        folder = QDir::currentPath();
    }
    QString proposed = folder + QStringLiteral("/report.xlsx");
    for (;;) {
        fileName = askFileName(proposed);
        if (fileName.isEmpty())
            return false;
        // The dialog has asked about the name it was given, not about the one with the suffix.
        if (QFileInfo(fileName).suffix() == QLatin1String("xlsx"))
            return true;
        // For example "data" becomes "data.xlsx"; only a name lengthened here needs its own
        // replace question.
        fileName += QStringLiteral(".xlsx");
        if (!QFileInfo::exists(fileName) || confirmReplace(fileName))
            return true;
        // After a No the dialog reopens on the suffixed name, so the user can pick another one.
        proposed = fileName;
    }
}

bool ExcelReport::confirmReplace(const QString& name)
{
    KRMessageBox box(QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, nullptr, boxFlags);
    box.setText(widgetText(QT_TRANSLATE_NOOP("QWidget", "Файл \"%1\" уже существует. Заменить его?"))
                    .arg(QDir::toNativeSeparators(name)));
    // No is the default so that pressing Enter keeps the existing file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool ExcelReport::close()
{
    if (document.saveAs(fileName))
        return true;
    showError(widgetText(QT_TRANSLATE_NOOP("QWidget", "Не удалось сохранить файл экспорта \"%1\": %2."))
                  .arg(QDir::toNativeSeparators(fileName), document.errorString()));
    return false;
}

QString ExcelReport::askFileName(const QString& proposed)
{
    return QFileDialog::getSaveFileName(nullptr, widgetText(QT_TRANSLATE_NOOP("QWidget", "Сохранить файл")), proposed,
                                        widgetText(QT_TRANSLATE_NOOP("QWidget", "Excel files (*.xlsx)")));
}

void ExcelReport::showSaved()
{
    KRMessageBox box(QMessageBox::Information, QMessageBox::Ok, nullptr, boxFlags);
    box.setText(
        widgetText(QT_TRANSLATE_NOOP("QWidget", "Файл экспорта успешно сформирован и сохранен по адресу \"%1\""))
            .arg(fileName));
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void ExcelReport::showError(const QString& message)
{
    KRMessageBox box(QMessageBox::Critical, QMessageBox::Ok, nullptr, boxFlags);
    box.setText(message);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void writeBorderStyleCell(XlsxDocument& document, const QString& cell, const QString& text,
                          XlsxFormat::BorderStyle border, XlsxFormat::HorizontalAlignment horizontal,
                          XlsxFormat::VerticalAlignment vertical)
{
    // A new format on each call, so each cell carries only this border and these two alignments.
    XlsxFormat format;
    format.setBorderStyle(border);
    format.setHorizontalAlignment(horizontal);
    format.setVerticalAlignment(vertical);
    document.write(cell, QVariant(text), format);
}
