#pragma once

#include <QAction>
#include <QPointer>

class KRAboutDialog;

// Opens the about dialog, which it builds once and shows modally at every trigger.
class KRProgrammInformationAction : public QAction
{
    Q_OBJECT

public:
    explicit KRProgrammInformationAction(QWidget* parent);
    ~KRProgrammInformationAction() override;

    KRAboutDialog* aboutDialog() const;

private:
    // The dialog belongs to the parent widget when there is one; the action deletes it otherwise.
    QPointer<KRAboutDialog> dialog;
};
