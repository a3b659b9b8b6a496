// The programs speak the user's language: Qt's own translations and Drowsel's, chosen from the locale.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The languages the user asked for, most wanted first: the LANGUAGE list, then the first of LC_ALL,
// LC_MESSAGES and LANG that is set, each without its encoding or modifier ("de_DE.UTF-8@euro" is "de_DE").
// "C" and "POSIX" ask for the untranslated texts and end the list.
QStringList userLanguages();

// Where the programs' translation files are: share/drowsel/translations beside the program's bin folder,
// in the build tree as in an install.
QString translationsDirectory();

// Loads, for the first of the user's languages that Drowsel has been translated into, Drowsel's translation
// and Qt's own into the application, and makes that language the default locale (so that a right-to-left
// language mirrors the layout). Returns that language, or an empty text for the untranslated texts (English,
// whose plural forms are still loaded).
QString installTranslations(QCoreApplication &app);
