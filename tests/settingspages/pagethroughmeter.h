#pragma once

class AbstractTask;
class MeterFixture;
class QWidget;
class ResultHandler;

// Sends a task a page made through the fixture's dispatcher and hands the page every result that
// came back, as the main window does for the current tab. False when the batch did not end or
// brought no result.
bool runPageTask(MeterFixture& fixture, ResultHandler* page, AbstractTask* task);

// Saves a picture of the page as <name>.png in the folder KORVANE_SCREENSHOTS names, if it is set,
// for looking at the pages with real readings.
void saveScreenshot(QWidget* page, const char* name);
