#pragma once

#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QGridLayout;

// A page of "Очистить" buttons. Each press asks for confirmation and, on Yes, sends the clear task
// of the pressed button through signalRessetTask; the page reads nothing and offers neither Read
// nor Write. The page keeps the task it sent last until the next press.
class KRRessetsPage : public QWidget, public TaskProducer, public TaskClear
{
    Q_OBJECT

public:
    bool enableTask(int mode) override;

signals:
    void signalRessetTask(AbstractTask* task);

public slots:
    void pressedClearButton(int id);

protected:
    struct ClearRow
    {
        const char* labelName;
        const char* label;
        const char* buttonName;
        QString what;  // the words put into the confirmation
    };
    struct ClearGroup
    {
        const char* objectName;
        const char* title;
        QSize minimum;
        QSize maximum;
        QList<ClearRow> rows;
    };

    explicit KRRessetsPage(QWidget* parent);
    // Buttons are numbered from 1 in the order of the groups and their rows.
    void build(const QString& objectName, const QList<ClearGroup>& groups);
    QString translated(const char* text) const;

    QButtonGroup* buttons = nullptr;
    int selectedId = 0;
    QStringList texts;
};

// Clears each profile and each event journal alone (tasks 75 to 89).
class KRRessetsWidget : public KRRessetsPage
{
    Q_OBJECT

public:
    explicit KRRessetsWidget(QWidget* parent = nullptr);
    AbstractTask* task(int mode) override;
};

// Clears the energy profile (75) or every event journal at once (90).
class KRRessets3PhaseWidget : public KRRessetsPage
{
    Q_OBJECT

public:
    explicit KRRessets3PhaseWidget(QWidget* parent = nullptr);
    AbstractTask* task(int mode) override;
};
