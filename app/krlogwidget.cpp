#include "app/krlogwidget.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>

namespace {

const int defaultLineLimit = 1000;

} // namespace

KRLogWidget::KRLogWidget(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QPlainTextEdit{background-color: white;color: black;}"));
    setMaximumBlockCount(defaultLineLimit);
    appendTimer.setInterval(appendInterval);
    connect(&appendTimer, &QTimer::timeout, this, [this] {
        // A quiet spell: the next row shows at once again.
        if (waiting.isEmpty())
            appendTimer.stop();
        appendRows();
    });
}

QSize KRLogWidget::sizeHint() const
{
    return QSize(300, 100);
}

void KRLogWidget::addRow(const QString& text, KRLogWidget::TypeInformation type)
{
    // The local time's text once a second: reading the time zone for every row of a long read
    // costs more than the row.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (second != stampSecond) {
        stampSecond = second;
        stamp = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    }
    QString head = stamp;
    if (type == Transmitted)
        head += QStringLiteral(" Tx");
    else if (type == Received)
        head += QStringLiteral(" Rx");
    head += QLatin1Char(' ');
    waiting.append({head, text});
    // Rows the line limit would drop on arrival need not wait to be laid out.
    const int limit = maximumBlockCount();
    while (limit > 0 && waiting.size() > limit)
        waiting.removeFirst();
    if (!appendTimer.isActive()) {
        appendRows();
        appendTimer.start();
    }
}

void KRLogWidget::appendWaitingRows()
{
    while (!waiting.isEmpty())
        appendRows();
}

void KRLogWidget::appendRows()
{
    if (waiting.isEmpty())
        return;
    QElapsedTimer took;
    took.start();
    const int maxChars = qMax(appendBudget, document()->characterCount() / 8);
    int count = 0;
    int chars = 0;
    while (count < waiting.size()) {
        const int size = waiting[count].head.size() + waiting[count].text.size() + 1;
        if (count > 0 && chars + size > maxChars)
            break;
        chars += size;
        ++count;
    }
    QScrollBar* bar = verticalScrollBar();
    const bool atBottom = bar->value() == bar->maximum();
    const int top = bar->value();
    // The oldest lines go before the new ones come, selected by position: the document would
    // step over them one by one, laying each out on the way.
    const int limit = maximumBlockCount();
    const int shown = document()->isEmpty() ? 0 : document()->blockCount();
    const int leaving = limit > 0 ? qMin(shown, shown + count - limit) : 0;
    if (leaving > 0) {
        QTextCursor cursor(document());
        if (leaving < shown)
            cursor.setPosition(document()->findBlockByNumber(leaving).position(), QTextCursor::KeepAnchor);
        else
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    QString lines;
    lines.reserve(chars);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            lines += QLatin1Char('\n');
        lines += waiting[i].head;
        lines += waiting[i].text;
    }
    waiting.erase(waiting.begin(), waiting.begin() + count);
    appendPlainText(lines);
    // The rows in view stay in view, or the newest when the view was following them.
    bar->setValue(atBottom ? bar->maximum() : qMax(0, top - leaving));
    appendTimer.setInterval(qMax<qint64>(appendInterval, 5 * took.elapsed()));
}

void KRLogWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    QAction* selectAllAction = menu.addAction(tr("Выделить всё"), this, &QPlainTextEdit::selectAll);
    selectAllAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    menu.addSeparator();
    QAction* copyAction = menu.addAction(tr("Копировать"), this, &QPlainTextEdit::copy);
    copyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    QAction* clearAction = menu.addAction(tr("Очистить"), this, [this] {
        waiting.clear();
        clear();
    });
    clearAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    menu.exec(event->globalPos());
}
