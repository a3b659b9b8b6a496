// Message: commands split without a shell, run with a time limit and a bounded output, and the saver
// drawing its text and surviving commands that hang or flood.
#include "command_output.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Polls until the command has finished, at most `ms`; how long it took.
qint64 finish(CommandOutput &command, int ms = 10000)
{
    // poll() is called every 5 ms. The elapsed time is returned so tests can show a command was
    // ended early and not waited out; if it never finishes, the result is about `ms`.
    QElapsedTimer clock;
    clock.start();
    while (!command.poll() && clock.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return clock.elapsed();
}

// Exit code, standard error and the frame drowsel wrote.
struct MessageRun {
    int status;
    QString log;
    QImage frame;
};

MessageRun drowselMessage(const QStringList &switches)
{
    // The image is loaded in the return statement, before the temporary folder and its PNG are
    // removed.
    QTemporaryDir dir;
    QString output = dir.filePath("frame.png");
    QProcess drowsel;
    drowsel.start(QStringLiteral(DROWSEL_BIN_DIR "/drowsel"),
                  QStringList{"Message", "--frames", "400", "--size", "320x180", "--output", output} + switches);
    // A run longer than 30 seconds fails here, and its code, log and frame are of an unfinished
    // process.
    EXPECT_TRUE(drowsel.waitForFinished(30000));
    return {drowsel.exitCode(), QString::fromUtf8(drowsel.readAllStandardError()), QImage(output)};
}

int lit(const QImage &frame)
{
    // Pixels with any non-zero colour count as lit; alpha is ignored.
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            n += (frame.pixel(x, y) & 0xffffff) != 0;
    return n;
}

} // namespace

TEST(MessageCommand, SplitsWordsAsPlainShellWordsWithoutInterpretingThem)
{
    using Words = std::vector<std::string>;
    struct Case {
        const char *line;
        Words words;
    } cases[] = {
        {"fortune -s", {"fortune", "-s"}},
        {"  date   +%A  ", {"date", "+%A"}},
        {"echo 'two words' \"and \\\"more\\\"\"", {"echo", "two words", "and \"more\""}},
        {"echo a\\ b ''", {"echo", "a b", ""}},
        {"echo $HOME; rm -rf / | cat `x`", {"echo", "$HOME;", "rm", "-rf", "/", "|", "cat", "`x`"}},
        {"echo 'unbalanced", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.words) << c.line;
}

TEST(MessageCommand, AHangingOrFloodingCommandIsEndedAndAMissingOneSaysWhy)
{
    std::string reason;
    CommandOutput command;
    // The arguments are the words, a time limit in seconds, an output limit in bytes and where a
    // failure reason goes. printf turns "\n" into a newline itself.
    ASSERT_TRUE(command.start({"printf", "one\\ntwo"}, 5, 1024, &reason)) << reason;
    finish(command);
    EXPECT_EQ(command.output(), "one\ntwo");
    EXPECT_FALSE(command.timedOut());

    // Hangs, and a child of its own holds the output open: both are ended at the time limit.
    ASSERT_TRUE(command.start({"sh", "-c", "echo early; sleep 60 & sleep 60"}, 0.3, 1024, &reason)) << reason;
    // Both sleeps would run 60 seconds, yet with a 0.3 second limit the command must end within 3.
    // The output keeps what came before the limit.
    EXPECT_LT(finish(command), 3000);
    EXPECT_TRUE(command.timedOut());
    EXPECT_EQ(command.output(), "early\n");

    ASSERT_TRUE(command.start({"yes", "flood"}, 5, 1000, &reason)) << reason;
    EXPECT_LT(finish(command), 3000);
    EXPECT_TRUE(command.truncated());
    // Output is cut at exactly the 1000-byte limit.
    EXPECT_EQ(command.output().size(), 1000u);

    // A missing program fails at start, with a reason given.
    EXPECT_FALSE(command.start({"/nonexistent/program"}, 5, 1000, &reason));
    EXPECT_FALSE(reason.empty());
}

TEST(Message, DrawsItsTextAndSurvivesCommandsThatHangOrFlood)
{
    MessageRun text = drowselMessage({"-text", "Hello"});
    EXPECT_EQ(text.status, 0);
    EXPECT_GT(lit(text.frame), 300);

    QElapsedTimer clock;
    clock.start();
    // The saver itself limits the command to 0.2 seconds, so the whole run stays well below the
    // 100-second sleep.
    MessageRun hanging = drowselMessage({"-text", "Waiting", "-program", "sleep 100", "-timeout", "0.2"});
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(hanging.status, 0) << hanging.log.toStdString();
    EXPECT_GT(lit(hanging.frame), 300); // the text, while the command says nothing

    MessageRun flood = drowselMessage({"-program", "yes flood"});
    EXPECT_EQ(flood.status, 0);
    // A flood is reported in the log and the saver still draws.
    EXPECT_TRUE(flood.log.contains("printed more than")) << flood.log.toStdString();
    EXPECT_GT(lit(flood.frame), 300);
}
