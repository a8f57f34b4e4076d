#pragma once

#include <QString>

class QWidget;

// Saves the page as it stands to $KORVANE_PAGE_SHOTS/name.png when that folder is set, so that pages
// filled by the simulator can be looked at (run the tests under Xvfb with the xcb platform).
void savePageShot(QWidget* page, const QString& name);
