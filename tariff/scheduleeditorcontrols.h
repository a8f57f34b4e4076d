#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

// The controls that the editor pages of the schedule share.
namespace scheduleeditor {

// A 26 x 26 button with an 18 x 18 icon, as beside every editor table.
QPushButton* toolButton(const QString& icon, const QString& toolTip, QWidget* parent);
// Reads or writes a schedule file: (path, error) -> done.
using FileAction = std::function<bool(const QString&, QString&)>;
// Asks for a file with the open (save) dialog and runs `action` on it; tells the user why it
// failed. A cancelled dialog does nothing.
void openWithDialog(QWidget* parent, const FileAction& action);
void saveWithDialog(QWidget* parent, const FileAction& action);

} // namespace scheduleeditor
