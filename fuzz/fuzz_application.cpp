/*
 * Builds the process's one QApplication on the first call; later calls do nothing.
 */
#include <QApplication>

void makeApplication(int *argc, char ***argv)
{
    static QApplication app(*argc, *argv);
}
