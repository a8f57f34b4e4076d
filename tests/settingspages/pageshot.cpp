/*
 * Saves a grab of a page, sized at least 900 by 640, into the folder named by KORVANE_PAGE_SHOTS,
 * and does nothing when that variable is empty or unset.
 */
#include "pageshot.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

void savePageShot(QWidget* page, const QString& name)
{
    const QString folder = qEnvironmentVariable("KORVANE_PAGE_SHOTS");
    if (folder.isEmpty())
        return;
    page->resize(page->sizeHint().expandedTo(QSize(900, 640)));
    page->show();
    QApplication::processEvents();
    page->grab().save(QDir(folder).filePath(name + ".png"));
}
