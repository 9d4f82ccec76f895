/*
 * Creates the application object, which widgets need, then shows the window.
 */
#include "valdrun1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Valdrun1 window;
    window.show();
    return app.exec();
}
