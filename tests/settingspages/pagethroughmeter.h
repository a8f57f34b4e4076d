#pragma once

class AbstractTask;
class MeterFixture;
class ResultHandler;

// Sends a task a page made through the fixture's dispatcher and hands the page every result that
// came back, as the main window does for the current tab. False when the batch did not end or
// brought no result.
bool runPageTask(MeterFixture& fixture, ResultHandler* page, AbstractTask* task);

