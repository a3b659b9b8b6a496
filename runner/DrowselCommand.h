#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The command line of `drowsel`: its own options (two dashes, anywhere), the saver's name, and the saver's
// own switches (one dash) after the name.
struct DrowselCommand {
    bool list = false;
    bool help = false;
    bool version = false;
    // No arguments at all: the usage is shown, as a complaint (status 1).
    bool bare = false;
    bool fullscreen = false;
    bool prefs = false;
    // Check the saver's bundle instead of running it.
    bool check = false;
    // Print what the saver's options are, as JSON (see SaverDescription), instead of running it.
    bool describe = false;
    QSize size{800, 600};
    std::optional<unsigned long long> windowId;
    int frames = 0;
    QString output;
    // The picture format of `output`, from its name (lower case, as Qt's image writers name them).
    QByteArray outputFormat;
    QString saver;
    // With fullscreen: the savers of the monitors after the first, in turn (SAVER shows on the first).
    QStringList perOutput;
    QStringList switches;
    // Values for this run only, from --resources: the saver's switches given after its name win over them.
    QVariantMap resources;
    // Drawing for a window of another process (see FrameLink.h): the socket it talks over and the memory the
    // frames go into, both inherited from it; -1 when not.
    int serveSocket = -1;
    int frameMemory = -1;

    // On a bad command line, `error` receives the one-line complaint.
    static DrowselCommand parse(const QStringList &args, QString *error);
    static QString usage();

    // Bounds on what comes from outside: a side of --size (no screen is larger), a --window-id (X ids
    // are 32 bits).
    static constexpr int kMaxSide = 16384;
    static constexpr unsigned long long kMaxWindowId = 0xFFFFFFFFull;
};
