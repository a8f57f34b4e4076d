#pragma once

#include "readingpages/abstractreport.h"
#include "readingpages/xlsxdocument.h"

#include <QList>
#include <QString>

// One export to a workbook: asks for the file name, lets a subclass fill document, saves it and
// tells the user where it went or why it could not be saved. Lives for one export, on the stack of
// the page's report(); everything runs modally on the GUI thread.
class ExcelReport : public AbstractReport
{
public:
    ExcelReport();
    ~ExcelReport() override;

    virtual void create();
    // Asks for the file name below the reports folder of the working directory, creating the folder;
    // false when the user cancels. A name whose suffix is not exactly "xlsx" gets ".xlsx", and the
    // user is asked before that name replaces a file (no: the dialog again).
    virtual bool open();
    // Saves document to fileName; a failure is shown to the user and returns false.
    virtual bool close();

    XlsxDocument document;
    QString fileName;
    // The sheet's column names A to ZZ; index k names sheet column k + 1.
    QList<QString> columnNames;

protected:
    // The file dialog: the chosen name, or an empty text when the user cancels.
    virtual QString askFileName(const QString& proposed);
    // Whether an existing file may be replaced; the question box.
    virtual bool confirmReplace(const QString& name);
    // Modal boxes without a parent: the success note and the failures.
    void showSaved();
    void showError(const QString& text);
};

// Writes one cell as text with the same border on all four sides.
void writeBorderStyleCell(XlsxDocument& document, const QString& cell, const QString& text,
                          XlsxFormat::BorderStyle border, XlsxFormat::HorizontalAlignment horizontal,
                          XlsxFormat::VerticalAlignment vertical);
