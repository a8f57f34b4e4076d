/*
 * Drives the schedule editor tables the way a user does. It reads rows back as text, attaches Qt's
 * model tester, answers a modal message box from a timer, and opens a cell's editor with real
 * mouse events.
 */
#include "editortables.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QtTest>

namespace editortables {

QStringList rowTexts(const QAbstractItemModel* model)
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells.append(model->index(row, column).data(Qt::DisplayRole).toString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

void testModels(QAbstractItemView* view, QObject* owner)
{
    // The testers are parented to owner, so they check every model change until owner is
    // destroyed.
    new QAbstractItemModelTester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, owner);
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model()))
        new QAbstractItemModelTester(proxy->sourceModel(), QAbstractItemModelTester::FailureReportingMode::QtTest, owner);
}

void answerNextMessageBox(QString* text)
{
    // A modal box blocks in its own event loop, so only a timer firing inside that loop can find
    // it and close it. The timer polls every 10 ms and deletes itself after the first box.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *text = box->text();
        box->defaultButton()->click();
        timer->deleteLater();
    });
    timer->start(10);
}

QWidget* openEditor(QAbstractItemView* view, int row, int column)
{
    if (!view->isVisible()) {
        view->resize(500, 300);
        view->show();
        if (!QTest::qWaitForWindowExposed(view))
            return nullptr;
    }
    const QModelIndex index = view->model()->index(row, column);
    const QPoint centre = view->visualRect(index).center();
    // A click and then a double click at the cell's centre. processEvents lets the editor be
    // created before indexWidget is asked for it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QApplication::processEvents();
    return view->indexWidget(index);
}

}
