/*
 * Turns drowsel's argument list into a DrowselCommand and supplies its help text. parse walks the
 * arguments once, filling fields as each option is met and stopping at the first bad value. It
 * then checks how the options combine: help, list and version skip those checks; check and
 * describe shut out every running option; frames and output must come together, and the output
 * name must end in a format Qt can write; at most one of fullscreen, window-id and frames is
 * allowed. On failure the one-line complaint goes into error and the command filled so far is
 * still returned.
 */
#include "runner/DrowselCommand.h"

#include "platform/PreferencesFile.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>

QString DrowselCommand::usage()
{
    return QStringLiteral(
        "usage: drowsel --list | --help | --version\n"
        "       drowsel --check SAVER | --describe SAVER\n"
        "       drowsel [options] [--] SAVER [switches...]\n"
        "Runs the screen saver SAVER in a window; its switches (such as -delay 20000) apply to this run only.\n"
        "  --list                      print the names of the savers found, one a line\n"
        "  --check SAVER               load SAVER (a name, or a bundle's path) and say what is wrong with it,\n"
        "                              one line each on standard error (status 1); a saver without fault\n"
        "                              gets one line on standard output (status 0)\n"
        "  --describe SAVER            print the saver's switches, defaults and description file as JSON\n"
        "                              (what drowsel-settings builds its options from)\n"
        "  --size WxH                  window size (default 800x600)\n"
        "  --fullscreen                run as the screen saver itself, full screen on every monitor;\n"
        "                              a key, a click or moving the pointer ends it\n"
        "  --per-output NAME,NAME...   with --fullscreen: the first monitor shows SAVER, the others these\n"
        "                              savers in turn\n"
        "  --window-id ID              draw inside the existing X11 window ID (0x-hex or decimal)\n"
        "  --frames N --output FILE    draw N frames off screen and write the last one, in the picture\n"
        "                              format the name ends in (.png, .jpg, .bmp, ...)\n"
        "  --prefs                     open the saver's preferences beside it; each change shows at once,\n"
        "                              OK keeps the changes and Cancel drops them\n"
        "  --resources JSON            values for this run only, such as '{\"count\": 3, \"stitch\": false}';\n"
        "                              switches after SAVER win over them\n"
        "  --serve-frames FD --frame-memory FD\n"
        "                              draw off screen for drowsel-settings (used by it, not by hand)\n"
        "  --help                      show this help\n"
        "  --version                   print the version\n"
        "Savers are looked for in $DROWSEL_SAVER_PATH, next to this program, in $XDG_DATA_HOME/drowsel/savers,\n"
        "/usr/local/lib/drowsel/savers and /usr/lib/drowsel/savers.\n");
}

DrowselCommand DrowselCommand::parse(const QStringList &args, QString *error)
{
    DrowselCommand c;
    // Only failure writes error, so error, not the returned command, is what tells failure from
    // success.
    auto fail = [&](const QString &message) {
        *error = message;
        return c;
    };
    int i = 0;
    // Reads the argument after the option and moves i onto it, so the loop's ++i steps past it. It
    // gives false when the option is last: for ["--size"], i + 1 = 1 is not below a size of 1.
    auto value = [&](QString *out) {
        if (i + 1 >= args.size())
            return false;
        *out = args[++i];
        return true;
    };
    bool optionsEnded = false;
    for (; i < args.size(); ++i) {
        const QString &a = args[i];
        QString v;
        // Anything not starting with two dashes, other than -h, is positional: the first is the
        // saver, the rest its switches. So "-delay 20000" after the name passes through, while a
        // two-dash option after the name is still drowsel's own unless "--" came before it.
        if (optionsEnded || (!a.startsWith("--") && a != "-h")) {
            // The saver's name, then its switches; after "--" a name may look like an option.
            if (c.saver.isEmpty())
                c.saver = a;
            else
                c.switches << a;
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--list") {
            c.list = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
        } else if (a == "--per-output") {
            // Empty parts are skipped, so "a,,b" gives [a, b] and "," alone is refused.
            if (!value(&v) || v.split(',', Qt::SkipEmptyParts).isEmpty())
                return fail("--per-output needs saver names separated by commas");
            c.perOutput = v.split(',', Qt::SkipEmptyParts);
        } else if (a == "--prefs") {
            c.prefs = true;
        } else if (a == "--check") {
            c.check = true;
        } else if (a == "--describe") {
            c.describe = true;
        } else if (a == "--size") {
            if (!value(&v))
                return fail("--size needs a value such as 800x600");
            // Five digits at most keeps toInt from overflowing. A zero side is refused next and a
            // side over kMaxSide after that, e.g. 20000x600.
            static const QRegularExpression re("^(\\d{1,5})x(\\d{1,5})$");
            auto m = re.match(v);
            if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1)
                return fail(QString("--size \"%1\" is not WIDTHxHEIGHT, such as 800x600").arg(v));
            c.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
            if (c.size.width() > kMaxSide || c.size.height() > kMaxSide)
                return fail(QString("--size \"%1\" is larger than a screen can be (%2 pixels a side at most)")
                                .arg(v)
                                .arg(kMaxSide));
        } else if (a == "--window-id") {
            if (!value(&v))
                return fail("--window-id needs a window number");
            bool ok = false;
            // "0x1A" is read as hex, giving 26. A number too long for 64 bits leaves ok false.
            unsigned long long id = v.startsWith("0x", Qt::CaseInsensitive) ? v.mid(2).toULongLong(&ok, 16)
                                                                             : v.toULongLong(&ok, 10);
            if (!ok || id == 0)
                return fail(QString("--window-id \"%1\" is not a window number (0x-hex or decimal)").arg(v));
            // For example, 0x100000000 is one past the largest 32-bit id.
            if (id > kMaxWindowId)
                return fail(QString("--window-id \"%1\" is not an X window: window ids fit in 32 bits").arg(v));
            c.windowId = id;
        } else if (a == "--frames") {
            bool ok = false;
            // The comma expression stores frames before testing ok; a missing value short-circuits
            // before anything is stored.
            if (!value(&v) || (c.frames = v.toInt(&ok), !ok) || c.frames < 1)
                return fail("--frames needs a number of frames, 1 or more");
        } else if (a == "--resources") {
            if (!value(&v))
                return fail("--resources needs a JSON object such as {\"count\": 3}");
            QString why;
            std::optional<QVariantMap> values = PreferencesFile::parse(v.toUtf8(), &why);
            if (!values)
                return fail(QString("--resources is not a JSON object of booleans, numbers and texts: %1").arg(why));
            c.resources = *values;
        } else if (a == "--serve-frames" || a == "--frame-memory") {
            bool ok = false;
            // A missing value leaves ok false, so the check below refuses it just as it refuses a
            // negative number.
            int fd = value(&v) ? v.toInt(&ok) : -1;
            if (!ok || fd < 0)
                return fail(QString("%1 needs a file descriptor number").arg(a));
            (a == "--serve-frames" ? c.serveSocket : c.frameMemory) = fd;
        } else if (a == "--output") {
            // The value goes straight into output; an empty name, as in --output "", is refused.
            if (!value(&c.output) || c.output.isEmpty())
                return fail("--output needs a file name");
        } else {
            return fail(QString("unknown option \"%1\" (see drowsel --help)").arg(a));
        }
    }
    // These return before the combination checks, so "--list --fullscreen" is accepted as it is.
    if (c.help || c.list || c.version)
        return c;
    // Nothing asked for at all: show how to ask.
    if (args.isEmpty()) {
        c.bare = true;
        return c;
    }
    if (c.saver.isEmpty())
        return fail("no saver named (see drowsel --list and drowsel --help)");
    // One of the two descriptors without the other is refused.
    if ((c.serveSocket >= 0) != (c.frameMemory >= 0))
        return fail("--serve-frames and --frame-memory go together");
    if (c.serveSocket >= 0 && (c.fullscreen || c.windowId || c.frames > 0 || c.prefs || c.check || c.describe))
        return fail("--serve-frames goes with none of --fullscreen, --window-id, --frames, --prefs, --check and "
                    "--describe");
    if (c.check && c.describe)
        return fail("choose one of --check and --describe");
    // Returns before the frames/output pairing below, so the check here is what keeps --output
    // away from these modes.
    if (c.check || c.describe) {
        const QString mode = c.check ? "--check" : "--describe";
        if (!c.switches.isEmpty())
            return fail(mode + " takes one saver and no switches");
        if (c.fullscreen || c.windowId || c.frames > 0 || !c.output.isEmpty() || c.prefs || !c.resources.isEmpty())
            return fail(mode + " goes with none of --fullscreen, --window-id, --frames, --output, --prefs and --resources");
        return c;
    }
    // Either both are given or neither: --frames 5 alone, or --output shot.png alone, fails.
    if ((c.frames > 0) != !c.output.isEmpty())
        return fail("--frames and --output go together");
    if (!c.output.isEmpty()) {
        // The name says the format; one nobody can write is refused before anything is drawn.
        const QString suffix = QFileInfo(c.output).suffix().toLower();
        const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
        // A name with no suffix, such as "shot", is refused along with an unknown one.
        if (suffix.isEmpty() || !writable.contains(suffix.toLatin1())) {
            QStringList names;
            for (const QByteArray &f : writable)
                names << "." + QString::fromLatin1(f);
            return fail(QString("--output \"%1\" does not end in a picture type that can be written (%2)")
                            .arg(c.output, names.join(", ")));
        }
        c.outputFormat = suffix.toLatin1();
    }
    // bool(windowId) is true when an id was given; ids of zero were already refused above.
    if (int(c.fullscreen) + int(bool(c.windowId)) + int(c.frames > 0) > 1)
        return fail("choose one of --fullscreen, --window-id and --frames");
    if (!c.perOutput.isEmpty() && !c.fullscreen)
        return fail("--per-output goes with --fullscreen");
    if (c.prefs && (c.fullscreen || c.windowId || c.frames > 0))
        return fail("--prefs shows the saver in a window; it goes with none of --fullscreen, --window-id and --frames");
    return c;
}
