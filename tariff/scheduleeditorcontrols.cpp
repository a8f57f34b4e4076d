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

QString openPath(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, translated("Открыть файл"), QDir::currentPath(),
                                        translated("XML files (*.xml)"));
}

QString savePath(QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, translated("Сохранить файл"), QDir::currentPath(),
                                        translated("XML files (*.xml)"));
}

void reportFileError(const QString& error, QWidget* parent)
{
    KRMessageBox(QMessageBox::Critical, QString(), error, QMessageBox::Ok, parent, Qt::WindowFlags()).exec();
}

} // namespace scheduleeditor
