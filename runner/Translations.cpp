#include "runner/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt mirrors its layout when this text translates to "RTL": each right-to-left translation says so.
[[maybe_unused]] const char *const kLayoutDirection = QT_TRANSLATE_NOOP("QGuiApplication", "QT_LAYOUT_DIRECTION");

QString withoutEncoding(QString locale)
{
    locale = locale.section('@', 0, 0).section('.', 0, 0);
    return locale.trimmed();
}

bool loadInto(QCoreApplication &app, const QString &file, const QString &dir)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(file, dir) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

QStringList userLanguages()
{
    QStringList out;
    for (const QString &entry : qEnvironmentVariable("LANGUAGE").split(':', Qt::SkipEmptyParts)) {
        const QString l = withoutEncoding(entry);
        if (l == "C" || l == "POSIX")
            return out;
        if (!l.isEmpty())
            out << l;
    }
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString l = withoutEncoding(qEnvironmentVariable(variable));
        if (l.isEmpty())
            continue;
        if (l != "C" && l != "POSIX")
            out << l;
        break;
    }
    return out;
}

QString translationsDirectory()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/drowsel/translations");
}

QString installTranslations(QCoreApplication &app)
{
    const QString dir = translationsDirectory();
    // English is the texts as written; its file holds only their plural forms ("1 minute", "5 minutes"). Loaded
    // first, it is looked at last.
    loadInto(app, "drowsel_en", dir);
    // A regional language ("de_CH") falls back to the language's own file.
    for (const QString &language : userLanguages()) {
        if (language == "en" || language.startsWith("en_"))
            break;
        if (!loadInto(app, "drowsel_" + language, dir))
            continue;
        loadInto(app, "qt_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QLocale::setDefault(QLocale(language));
        return language;
    }
    return QString();
}
