/*
 * Creates one QGuiApplication per process, on the first call.
 */
#include <QGuiApplication>

void startGuiApplication(int &argc, char **argv)
{
    // Being static, it is built once and lives until exit.
    static QGuiApplication app(argc, argv);
}
