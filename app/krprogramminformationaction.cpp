/*
 * Makes an action that runs one about dialog modally at each trigger, deleting the dialog itself
 * only if it has no parent.
 */
#include "app/krprogramminformationaction.h"

#include "app/kraboutdialog.h"

#include <QIcon>

KRProgrammInformationAction::KRProgrammInformationAction(QWidget* parent)
    : QAction(QIcon(QStringLiteral(":/resources/images/Info.png")), tr("О программе"), parent)
    , dialog(new KRAboutDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint))
{
    setToolTip(tr("О программе"));
    connect(this, &QAction::triggered, dialog.data(), &QDialog::exec);
}

KRProgrammInformationAction::~KRProgrammInformationAction()
{
    // A parent deletes the dialog itself; the QPointer turns null once it has gone.
    if (dialog && !dialog->parent())
        delete dialog.data();
}

KRAboutDialog* KRProgrammInformationAction::aboutDialog() const
{
    return dialog.data();
}
