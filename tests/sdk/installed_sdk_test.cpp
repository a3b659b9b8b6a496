// Saver authors build against an installed Drowsel: the build is installed into a fresh prefix, each example
// is built in a folder of its own (with CMake through find_package, or with its Makefile through pkg-config),
// found by the installed `drowsel --list` and drawn off screen.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status;
    QString output;
};

class InstalledSdk : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_prefix = m_dir.path() + "/prefix";
        m_env = QProcessEnvironment::systemEnvironment();
        // The examples build as they would for an author, outside any make of this build.
        for (const char *name : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CMAKE_PREFIX_PATH", "DROWSEL_SAVER_PATH"})
            m_env.remove(name);
        m_env.insert("XDG_CONFIG_HOME", m_dir.path() + "/config");
        m_env.insert("XDG_DATA_HOME", m_dir.path() + "/data");
        m_env.insert("PKG_CONFIG_PATH", m_prefix + "/" DROWSEL_INSTALL_LIBDIR "/pkgconfig");
        Outcome install = run(DROWSEL_CMAKE, {"--install", DROWSEL_BUILD_DIR, "--prefix", m_prefix});
        ASSERT_EQ(install.status, 0) << install.output.toStdString();
    }

    Outcome run(const QString &program, const QStringList &args, const QString &workDir = QString())
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        p.start(program, args);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
            return {-1, program + " did not finish: " + p.errorString()};
        return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
    }

    // A copy of an example folder, so that nothing is written into the source tree.
    QString copyExample(const QString &name)
    {
        QString copy = m_dir.path() + "/" + name;
        Outcome cp = run("cp", {"-r", QString(DROWSEL_SOURCE_DIR) + "/examples/" + name, copy});
        EXPECT_EQ(cp.status, 0) << cp.output.toStdString();
        return copy;
    }

    void buildWithCMake(const QString &source, const QString &build, const QStringList &options = {})
    {
        Outcome configure = run(DROWSEL_CMAKE, QStringList{"-S", source, "-B", build, "-DCMAKE_PREFIX_PATH=" + m_prefix} + options);
        ASSERT_EQ(configure.status, 0) << configure.output.toStdString();
        Outcome build_ = run(DROWSEL_CMAKE, {"--build", build});
        ASSERT_EQ(build_.status, 0) << build_.output.toStdString();
    }

    // The installed drowsel lists the saver and draws ten frames of it with something on them.
    void expectFoundAndDrawn(const QString &name)
    {
        const QString drowsel = m_prefix + "/bin/drowsel";
        Outcome list = run(drowsel, {"--list"});
        EXPECT_EQ(list.status, 0) << list.output.toStdString();
        EXPECT_TRUE(list.output.split('\n').contains(name)) << list.output.toStdString();

        const QString png = m_dir.path() + "/" + name + ".png";
        Outcome draw = run(drowsel, {name, "--size", "320x240", "--frames", "10", "--output", png});
        ASSERT_EQ(draw.status, 0) << draw.output.toStdString();
        QImage image(png);
        ASSERT_FALSE(image.isNull());
        int lit = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QRgb c = image.pixel(x, y);
                lit += qMax(qRed(c), qMax(qGreen(c), qBlue(c))) > 96;
            }
        EXPECT_GT(lit, 100) << name.toStdString() << " drew a black picture";
    }

    // A module exports its function table and its principal class factory, and nothing else (besides the
    // bounds of its data the linker marks).
    void expectExports(const QString &module, const QStringList &symbols)
    {
        Outcome nm = run("nm", {"-D", "--defined-only", "--format=just-symbols", module});
        ASSERT_EQ(nm.status, 0) << nm.output.toStdString();
        QStringList found = nm.output.split('\n', Qt::SkipEmptyParts);
        found.removeIf([](const QString &s) { return s == "_edata" || s == "_end" || s == "__bss_start"; });
        found.sort();
        QStringList expected = symbols;
        expected.sort();
        EXPECT_EQ(found.join(' ').toStdString(), expected.join(' ').toStdString());
    }

    QTemporaryDir m_dir;
    QString m_prefix;
    QProcessEnvironment m_env;
};

TEST_F(InstalledSdk, TwoDimensionalExampleInCBuildsWithCMakeAndRunsFromItsBuildFolder)
{
    const QString build = m_dir.path() + "/sparkle-build";
    ASSERT_NO_FATAL_FAILURE(buildWithCMake(QString(DROWSEL_SOURCE_DIR) + "/examples/sparkle", build));
    m_env.insert("DROWSEL_SAVER_PATH", build);
    expectExports(build + "/Sparkle.saver/Contents/Linux/sparkle.so",
                  {"sparkle_drowsel_function_table", "DrowselSparkleView_create"});
    EXPECT_TRUE(QFile::exists(build + "/Sparkle.saver/Contents/Resources/sparkle.xml"));
    expectFoundAndDrawn("Sparkle");
}

// Installed as a user would, into the data folder the savers are looked for in.
TEST_F(InstalledSdk, OpenGLExampleBuildsWithCMakeAndRunsFromTheUsersDataFolder)
{
    const QString build = m_dir.path() + "/glow-build";
    const QString savers = m_dir.path() + "/data/drowsel/savers";
    ASSERT_NO_FATAL_FAILURE(
        buildWithCMake(QString(DROWSEL_SOURCE_DIR) + "/examples/glow", build, {"-DDROWSEL_SAVER_INSTALL_DIR=" + savers}));
    Outcome install = run(DROWSEL_CMAKE, {"--install", build});
    ASSERT_EQ(install.status, 0) << install.output.toStdString();
    EXPECT_TRUE(QFile::exists(savers + "/Glow.saver/Contents/Info.json"));
    expectExports(savers + "/Glow.saver/Contents/Linux/glow.so",
                  {"glow_drowsel_function_table", "DrowselGlowView_create"});
    expectFoundAndDrawn("Glow");
}

TEST_F(InstalledSdk, TwoDimensionalExampleBuildsWithItsMakefileThroughPkgConfig)
{
    const QString folder = copyExample("sparkle");
    Outcome make = run("make", {"-C", folder});
    ASSERT_EQ(make.status, 0) << make.output.toStdString();
    expectExports(folder + "/Sparkle.saver/Contents/Linux/sparkle.so",
                  {"sparkle_drowsel_function_table", "DrowselView_create", "DrowselGLView_create"});
    m_env.insert("DROWSEL_SAVER_PATH", folder);
    expectFoundAndDrawn("Sparkle");
}

} // namespace
