/*
 * Runs the program; the startup object lives and dies within the application's lifetime.
 */
#include "app/krstartup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    int status = 0;
    {
        KRStartup startup(application);
        status = startup.exec();
    }
    return status;
}
