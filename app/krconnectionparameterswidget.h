#pragma once

#include "app/appsettings.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QMessageBox;
class QSpinBox;
class Ui_KRConnectionParametersWidget;
class XmlSettingsHelper;

// The connection-parameters dialog. It reads the settings file when built, shows its connection
// part and writes the file on OK, closing only once the file is written; the device reads the file
// again at the next connection.
// Opened with show() in the main event loop; however it is closed, it then deletes itself.
class KRConnectionParametersWidget : public QDialog
{
    Q_OBJECT

public:
    KRConnectionParametersWidget(QWidget* parent, Qt::WindowFlags flags);
    ~KRConnectionParametersWidget() override;

    void display(ConnectionParams& params);

public slots:
    // Writes the fields to the settings file; false, with the reason told in a box, when the file
    // was not written.
    bool save();
    void clearPassword();
    void setEnabledModemConnection(int state);
    void setEnabledPacketSize(int state);
    void onOffPassordMode();
    void checkValidData();

    // Refuses a value out of its range with a message naming the field, and a save that did not
    // reach the file with its reason; the dialog then stays open with what was typed.
    void accept() override;
    // Closes once and deletes the dialog later; the second call, through finished(), does nothing.
    void reject() override;

private:
    // The Russian text that explains the first invalid field, with that field focused; empty when all are valid.
    QString invalidFieldText();
    QString checkSpinBox(QSpinBox* spinBox, const QString& name, int minimum, int maximum);
    // Runs a box of the dialog's own. Meanwhile the dialog's buttons, which an accessibility client
    // can still press, neither save nor close it: the box's call returns into the dialog, with the
    // typed values.
    void showBox(QMessageBox& box);

    Ui_KRConnectionParametersWidget* ui;
    XmlSettingsHelper* settingsStore;
    QAction* passwordAction;
    AppSettings settings;
    bool closing = false;
    bool boxShown = false;
};
