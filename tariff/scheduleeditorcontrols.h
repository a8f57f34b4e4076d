#pragma once

#include <QString>

class QPushButton;
class QWidget;

// The controls that the editor pages of the schedule share.
namespace scheduleeditor {

// A 26 x 26 button with an 18 x 18 icon, as beside every editor table.
QPushButton* toolButton(const QString& icon, const QString& toolTip, QWidget* parent);
// The file dialogs of the schedule files; an empty path when the user cancels.
QString openPath(QWidget* parent);
QString savePath(QWidget* parent);
// Tells the user why a file could not be read or written.
void reportFileError(const QString& error, QWidget* parent);

} // namespace scheduleeditor
