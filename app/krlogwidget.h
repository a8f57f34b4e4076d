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
class KRLogWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum TypeInformation { NoDirection = 0, Transmitted = 1, Received = 2 };

    static const int appendInterval = 100; // ms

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
    QStringList waiting;
    QTimer appendTimer;
    qint64 stampSecond = -1;
    QString stamp;
};
