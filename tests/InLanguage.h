// A test's stretch in another language: LANGUAGE set and the translations loaded as a program's start-up does,
// both taken back at its end.
#pragma once

#include "runner/Translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTranslator>

struct InLanguage {
    QByteArray oldLanguage = qgetenv("LANGUAGE");
    QString loaded;
    explicit InLanguage(const char *language)
    {
        qputenv("LANGUAGE", language);
        loaded = installTranslations(*QCoreApplication::instance());
        // The layout direction follows the translations when their change has been delivered.
        QCoreApplication::processEvents();
    }
    ~InLanguage()
    {
        for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>())
            delete t;
        QCoreApplication::processEvents();
        QLocale::setDefault(QLocale::system());
        if (oldLanguage.isNull())
            qunsetenv("LANGUAGE");
        else
            qputenv("LANGUAGE", oldLanguage);
    }
};
