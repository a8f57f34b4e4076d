#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

// The exchange log: one time-stamped line per frame text; the document's maximum block count is
// its line limit (1000 unless set), the oldest line going first.
//
// A long read brings thousands of frame texts a second; laying out each alone, and dropping the
// oldest line for each, costs the GUI thread more than the worker takes to bring them. A row that
// comes after a quiet spell shows at once; those that follow within appendInterval wait (the
// newest of the limit only) and go in together.
//
// On a line that chatters a try's Rx text grows to tens of thousands of characters and comes again
// after every read, so the document holds tens of millions; each change then costs it a copy of
// all its text. The rows go in at most appendBudget characters, or an eighth of what the document
// holds, at a time, and the next go in only after five times what the last took: the window looks
// at its events in between, and the log ends with the same newest rows of its limit.
class KRLogWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum TypeInformation { NoDirection = 0, Transmitted = 1, Received = 2 };

    static const int appendInterval = 100; // ms
    static constexpr int appendBudget = 400000; // characters

    explicit KRLogWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Rows received but not shown yet.
    int waitingRows() const { return waiting.size(); }

public slots:
    void addRow(const QString& text, KRLogWidget::TypeInformation type);
    // Shows the waiting rows now.
    void appendWaitingRows();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Shows the oldest waiting rows, at least one, as many as fit in one change of the document.
    void appendRows();

    // A row's stamp and direction, and its text, joined only once the row goes in: most rows of a
    // burst are dropped first.
    struct Row {
        QString head;
        QString text;
    };
    QList<Row> waiting;
    QTimer appendTimer;
    qint64 stampSecond = -1;
    QString stamp;
};
