/*
 * Builds the small square tool buttons beside the editor tables, and runs a schedule file read or
 * write on a path the user picks in a standard file dialog. When that action fails, the error text
 * it set is shown in a critical message box.
 */
#include "tariff/scheduleeditorcontrols.h"

#include "widgets/krmessagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>

namespace scheduleeditor {

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("scheduleeditor", text);
}

void runOn(const QString& path, const FileAction& action, QWidget* parent)
{
    QString error;
    // A cancelled dialog returns an empty path, so the action is never called then, and no box
    // appears. The message is shown only when the action returns false, with whatever text it put
    // in error.
    if (!path.isEmpty() && !action(path, error))
        KRMessageBox(QMessageBox::Critical, QString(), error, QMessageBox::Ok, parent, Qt::WindowFlags()).exec();
}

} // namespace

QPushButton* toolButton(const QString& icon, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(26, 26);
    button->setToolTip(toolTip);
    return button;
}

void openWithDialog(QWidget* parent, const FileAction& action)
{
    runOn(QFileDialog::getOpenFileName(parent, translated("Открыть файл"), QDir::currentPath(),
                                       translated("XML files (*.xml)")),
          action, parent);
}

void saveWithDialog(QWidget* parent, const FileAction& action)
{
    runOn(QFileDialog::getSaveFileName(parent, translated("Сохранить файл"), QDir::currentPath(),
                                       translated("XML files (*.xml)")),
          action, parent);
}

} // namespace scheduleeditor
