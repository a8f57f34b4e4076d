#pragma once

#include <QString>

class QTableView;

// What the display and push tables share: their look, their fixed rows and a height that shows
// every row, so the page's scroll area scrolls instead of the table.
namespace KRCheckTable {

// The table rules, then the framed boxes, then (for pages with titled panels) the title rules.
QString styleSheet(bool titledPanels);
void setUp(QTableView* table);
// The header plus 20 pixels and one grid line per row, plus one.
void fitHeight(QTableView* table, int rows);

}  // namespace KRCheckTable
