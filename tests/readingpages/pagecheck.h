#pragma once

// Shared by the page tests: the period a page's selector shows, the texts a table shows, and an
// export answered by a stand-in user and read back.

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

class QAbstractItemModel;
class QWidget;
class Report;

// Sets the selector of a period page to a free period.
void setPeriod(QWidget* page, const QDateTime& start, const QDateTime& end);
// The display texts of one column, top to bottom, and the horizontal titles.
QStringList columnTexts(const QAbstractItemModel* model, int column);
QStringList titles(const QAbstractItemModel* model);
// The page's export saved as path and read back; the success note is checked on the way.
QJsonObject exportPage(Report* page, const QString& path);
// The texts of sheet column letter from row first on, count rows.
QStringList sheetColumn(const QJsonObject& book, const QString& letter, int first, int count);
