#include "pagethroughmeter.h"

#include "dispatch/resulthandler.h"
#include "meterfixture.h"

#include <QDir>
#include <QWidget>
#include <QtTest>

bool runPageTask(MeterFixture& fixture, ResultHandler* page, AbstractTask* task)
{
    if (!task || !fixture.runTask(task))
        return false;
    // Some containers answer a write with their refreshed record only after the batch ends.
    if (!QTest::qWaitFor([&fixture] { return !fixture.results.isEmpty(); }, 20000))
        return false;
    for (AbstractResult* result : fixture.results)
        page->setResult(result);
    return true;
}

void saveScreenshot(QWidget* page, const char* name)
{
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    page->resize(1100, 800);
    page->show();
    QCoreApplication::processEvents();
    page->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}
