#include "pagethroughmeter.h"

#include "dispatch/resulthandler.h"
#include "meterfixture.h"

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
