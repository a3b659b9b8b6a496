#pragma once

class QCoreApplication;

// SIGTERM and SIGINT end the event loop (QCoreApplication::exit(0), not quit: a window that will not close
// must not keep a saver running), so whatever runs is stopped and freed before the process goes.
void quitOnSignals(QCoreApplication &app);
