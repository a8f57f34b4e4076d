/*
 * Creates the Qt application the tests need, a widget one with 96 DPI fixed in GUI builds, and
 * then runs the registered tests.
 */
#include "testregistry.h"

#ifdef KORVANE_TEST_GUI
#include <QApplication>
#endif

namespace korvane {
int runTests(int argc, char** argv);
}

int main(int argc, char** argv)
{
#ifdef KORVANE_TEST_GUI
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
#else
    QCoreApplication app(argc, argv);
#endif
    return korvane::runTests(argc, argv);
}
