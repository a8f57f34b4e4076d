#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>

class QAbstractItemView;
class QAbstractItemModel;
class QObject;
class QWidget;

// What the tests of the schedule editor tables share.
namespace editortables {

// The shown rows, in view order, as "cell|cell|...".
QStringList rowTexts(const QAbstractItemModel* model);
// Attaches Qt's model tester to the view's model and, behind a proxy, to its source too.
void testModels(QAbstractItemView* view, QObject* owner);
// Answers the next modal message box with its default button and keeps its text.
void answerNextMessageBox(QString* text);
// Carries out the verbs every table knows: "add", "select N", "remove", "clear". False for any
// other verb.
template <typename Table>
bool runCommon(Table& table, const QStringList& words)
{
    const QString& verb = words.at(0);
    if (verb == QLatin1String("add"))
        table.addRow();
    else if (verb == QLatin1String("select"))
        table.selectRow(words.at(1).toInt());
    else if (verb == QLatin1String("remove"))
        table.removeRow();
    else if (verb == QLatin1String("clear"))
        table.clear();
    else
        return false;
    return true;
}

// Shows the view when it is hidden, opens the cell's editor with a double click and returns it
// (null when none opened).
QWidget* openEditor(QAbstractItemView* view, int row, int column);

}
