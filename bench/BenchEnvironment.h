#pragma once

#include <QTemporaryDir>

#include <cstdlib>

// What a benchmark that makes saver views sets up before its application: preferences in a fresh folder
// of its own, and Qt's offscreen platform when there is no X display.
struct BenchEnvironment {
    QTemporaryDir config;
    BenchEnvironment()
    {
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        if (!getenv("DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
};
