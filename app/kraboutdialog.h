#pragma once

#include <QDateTime>
#include <QDialog>

class Ui_KRAboutDialog;

// Reads the build tools' date ("MMM dd yyyy", English month, a day below 10 led by a blank) and
// time ("hh:mm:ss") texts; an unreadable text gives an invalid part.
QDateTime buildDateTime(const QString& date, const QString& time);

// The program's name, and its version from ":/resources/Configuration/Korvane.ini" with the
// date and time of the build.
class KRAboutDialog : public QDialog
{
    Q_OBJECT

public:
    KRAboutDialog(QWidget* parent, Qt::WindowFlags flags);
    ~KRAboutDialog() override;

private:
    Ui_KRAboutDialog* ui;
};
