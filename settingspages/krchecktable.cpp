/*
 * Gives check tables a shared style sheet, fixed header and row sizes with scroll bars off, and a
 * fixed height computed from a row count.
 */
#include "settingspages/krchecktable.h"

#include "settingspages/krsettingspage.h"

#include <QHeaderView>
#include <QTableView>

namespace KRCheckTable {

QString styleSheet(bool titledPanels)
{
    const QString table = QStringLiteral(
        "QTableView{border-style: solid; border-width: 1px; border-radius: 2px; border-color: #D1D1D1;}"
        "QTableView::item:selected:active{background: #F1F1F1;border: 1px solid transparent;selection-color: black;}");
    const QString frame =
        QStringLiteral("QFrame{border-style: solid; border-width: 1px; border-radius: 2px; border-color: #D1D1D1; }");
    // The header rule comes last so the header keeps no border whatever the earlier rules set.
    return table + frame + (titledPanels ? KRSettingsPage::titleStyleSheet() : QString())
           + QStringLiteral("QHeaderView{border-style: none;}");
}

void setUp(QTableView* table)
{
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setFixedHeight(20);
    table->verticalHeader()->hide();
    // Rows of 20 pixels plus one grid line give the 21 per row that fitHeight adds.
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setShowGrid(true);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With both scroll bars off, fitHeight must be called again when the row count changes, or
    // rows past the height are cut off.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void fitHeight(QTableView* table, int rows)
{
    // For a header hint of 20 and 3 rows: 20 + 63 + 1 = 84 pixels.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + 21 * rows + 1);
}

}  // namespace KRCheckTable
