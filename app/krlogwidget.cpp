#include "app/krlogwidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTime>

KRLogWidget::KRLogWidget(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QPlainTextEdit{background-color: white;color: black;}"));
}

QSize KRLogWidget::sizeHint() const
{
    return QSize(300, 100);
}

void KRLogWidget::addRow(const QString& text, KRLogWidget::TypeInformation type)
{
    QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    if (type == Transmitted)
        line += QStringLiteral(" Tx");
    else if (type == Received)
        line += QStringLiteral(" Rx");
    appendPlainText(line + QLatin1Char(' ') + text);
}

void KRLogWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    QAction* selectAllAction = menu.addAction(tr("Выделить всё"), this, &QPlainTextEdit::selectAll);
    selectAllAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    menu.addSeparator();
    QAction* copyAction = menu.addAction(tr("Копировать"), this, &QPlainTextEdit::copy);
    copyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    QAction* clearAction = menu.addAction(tr("Очистить"), this, &QPlainTextEdit::clear);
    clearAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    menu.exec(event->globalPos());
}
