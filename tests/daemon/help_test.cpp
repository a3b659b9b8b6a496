// Every program answers --help and --version without a display, and says what is missing when it needs one.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The status stays -1 when the program did not end within the wait or did not exit normally, for
// example when a signal killed it.
struct Outcome {
    int status = -1;
    QString out, err;
};

Outcome runWithoutDisplay(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these three removed, the program has no display to find, so any need for one shows as
    // an error.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DROWSEL_BIN_DIR) + "/" + program, args);
    Outcome r;
    // After 10 s the program is killed and reaped, and the result keeps status -1 and empty
    // output.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

const char *const kPrograms[] = {"drowsel", "drowsel-runner", "drowsel-daemon", "drowsel-settings"};

TEST(ProgramHelp, HelpAndVersionNeedNoDisplay)
{
    for (const char *program : kPrograms) {
        SCOPED_TRACE(program);
        // Both spellings must print the usage on standard output and nothing on standard error.
        for (const char *option : {"--help", "-h"}) {
            const Outcome help = runWithoutDisplay(program, {option});
            EXPECT_EQ(help.status, 0) << help.err.toStdString();
            EXPECT_TRUE(help.out.startsWith(QString("usage: %1").arg(program))) << help.out.toStdString();
            EXPECT_EQ(help.err, "");
        }
        const Outcome version = runWithoutDisplay(program, {"--version"});
        EXPECT_EQ(version.status, 0) << version.err.toStdString();
        EXPECT_TRUE(version.out.startsWith(QString("%1 ").arg(program))) << version.out.toStdString();
        // The version is exactly one line, beginning with the program's name and a space.
        EXPECT_EQ(version.out.count('\n'), 1);
    }
}

TEST(ProgramHelp, WithoutADisplayTheWindowsNameBothKindsOfSession)
{
    for (const char *program : {"drowsel-runner", "drowsel-settings"}) {
        SCOPED_TRACE(program);
        // Each must fail with status 1 and a single line that names both variables.
        const Outcome r = runWithoutDisplay(program, {});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.endsWith(": neither WAYLAND_DISPLAY (Wayland) nor DISPLAY (X11) is set\n")) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}

} // namespace
