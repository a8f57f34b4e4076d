#pragma once

// Stand-in pages and buttons for the shell's tests: a page with a chosen set of the page
// interfaces and a read task of a chosen id, and a button that builds it.

#include "app/krcreatewidgetbutton.h"
#include "dispatch/abstractresult.h"
#include "dispatch/abstracttask.h"
#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"

#include <QList>
#include <QWidget>

class TestTask : public AbstractTask
{
public:
    explicit TestTask(int id) : AbstractTask(id) {}
};

// A page that makes tasks (readId; write id readId + 1), takes results and can be exported.
class TestPage : public QWidget, public TaskProducer, public ResultHandler, public Report, public TaskClear
{
public:
    TestPage(int readId, bool readable, bool writable) : readId(readId), readable(readable), writable(writable) {}

    AbstractTask* task(int mode) override
    {
        currentTaskClear();
        if (mode == 0 || mode == 1)
            currentTask = new TestTask(readId + mode);
        return currentTask;
    }
    bool enableTask(int mode) override { return (mode == 0 && readable) || (mode == 1 && writable); }
    void setResult(AbstractResult* result) override { results.append(result); }
    void report() override { ++reports; }

    int readId;
    bool readable;
    bool writable;
    QList<AbstractResult*> results;
    int reports = 0;
};

class TestResult : public AbstractResult
{
};

// Builds a TestPage (or, with readId 0, a plain widget without page interfaces) and, like most
// buttons, emits the page's read task from createWidget().
class TestButton : public KRAbstractButton
{
public:
    TestButton(const QString& caption, int readId, bool readable = true, bool writable = false)
        : KRAbstractButton(nullptr, nullptr), readId(readId), readable(readable), writable(writable)
    {
        setText(caption);
    }

    QWidget* createWidget() override
    {
        ++created;
        if (returnsNothing)
            return nullptr;
        if (readId == 0)
            return new QWidget();
        auto* page = new TestPage(readId, readable, writable);
        if (readable)
            emit task(page->task(0));
        return page;
    }
    QString buttonName() override { return text(); }

    int readId;
    bool readable;
    bool writable;
    int created = 0;
    bool returnsNothing = false;
};
