// The guide to writing a saver shows its examples verbatim: each code block is preceded by the line
// "**`examples/<path>`**" and holds that file exactly; blocks of shell commands ("sh") are the only others.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Block {
    int line;
    QString info;
    QString file;
    QString text;
};

// The fenced blocks of a Markdown text, each with the file its preceding non-empty line names.
std::vector<Block> fencedBlocks(const QString &markdown)
{
    static const QRegularExpression marker("^\\*\\*`(examples/[^`]+)`\\*\\*$");
    std::vector<Block> blocks;
    const QStringList lines = markdown.split('\n');
    QString previous;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith("```")) {
            if (!lines[i].trimmed().isEmpty())
                previous = lines[i];
            continue;
        }
        Block block{i + 1, lines[i].mid(3).trimmed(), marker.match(previous).captured(1), QString()};
        for (++i; i < lines.size() && lines[i] != "```"; ++i)
            block.text += lines[i] + '\n';
        blocks.push_back(block);
        previous.clear();
    }
    return blocks;
}

TEST(WritingASaverGuide, EveryCodeBlockIsAnExampleFileVerbatim)
{
    const QString guide = readText(DROWSEL_SOURCE_DIR "/docs/writing-a-saver.md");
    ASSERT_FALSE(guide.isEmpty());
    int shown = 0;
    for (const Block &block : fencedBlocks(guide)) {
        SCOPED_TRACE("block at line " + std::to_string(block.line));
        if (block.info == "sh")
            continue;
        ASSERT_FALSE(block.file.isEmpty()) << "a code block that names no example file";
        EXPECT_EQ(block.text.toStdString(), readText(DROWSEL_SOURCE_DIR "/" + block.file).toStdString())
            << block.file.toStdString();
        ++shown;
    }
    EXPECT_GE(shown, 4);
}

} // namespace
