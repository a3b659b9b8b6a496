#pragma once

#include "platform/PlatformExport.h"

#include <QRect>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class ScreenSaverView;

// Makes a view of a saver bundle's principal class: (frame in pixels, preview flag).
using PrincipalClassFactory = ScreenSaverView *(*)(const QRect &frame, bool isPreview);

// A saver bundle on disk:
//   Name.saver/Contents/Info.json        name, version, principal class, module, ...
//   Name.saver/Contents/Linux/<module>   the shared object
//   Name.saver/Contents/Resources/       its data files
class DROWSEL_PLATFORM_API Bundle {
public:
    // Null when the directory holds no readable Info.json.
    static std::shared_ptr<Bundle> open(const QString &path);
    // The bundle whose module holds the code of this polymorphic object (found through its vtable).
    static std::shared_ptr<Bundle> bundleForObject(const void *object);
    // The bundle whose module contains this address.
    static std::shared_ptr<Bundle> bundleForAddress(const void *address);

    ~Bundle();

    const QString &bundlePath() const { return m_path; }
    QString resourcePath() const;
    QString modulePath() const;
    const QVariantMap &info() const { return m_info; }
    QString infoString(const char *key) const { return m_info.value(QString::fromLatin1(key)).toString(); }
    QString name() const;
    QString principalClassName() const { return infoString("principalClass"); }

    // The data symbol of a bundle's function table: the bundle's file name without its extension, in lower
    // case, followed by "_drowsel_function_table" ("Engine.saver" exports "engine_drowsel_function_table").
    static QString functionTableSymbol(const QString &bundlePath);

    // Loads the module (once) and looks up a data symbol; null when either fails. The module must be a file
    // of Contents/Linux (links resolved) and export the saver's function table.
    void *dataPointerForName(const QString &symbol);
    // The exported factory "<principalClass>_create"; null when missing.
    PrincipalClassFactory principalClass();
    // Why the module or its factory could not be had, in one line.
    QString loadError() const { return m_loadError; }

private:
    Bundle(const QString &path, const QVariantMap &info);
    bool load();

    QString m_path;
    QVariantMap m_info;
    void *m_handle = nullptr;
    QString m_loadError;
};
