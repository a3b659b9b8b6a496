#pragma once

#include <drowsel/screenhack.h>
#include "ombrel/ombrel_private.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class UserDefaults;
class UserDefaultsController;

// The resource database of one saver view: the hack's default resource lines become typed registered
// defaults of the saver's preferences domain, and typed reads answer from the user's values or those
// defaults, with the X-style coercions hacks expect.
class PrefsReader final : public OmbrelResources {
public:
    PrefsReader(const QString &name, const XrmOptionDescRec *options, const char *const *defaults);
    ~PrefsReader();

    static QVariantMap defaultsToDict(const char *const *defaults);
    void registerXrmKeys(const XrmOptionDescRec *options, const char *const *defaults);

    UserDefaultsController *userDefaultsController() const;
    UserDefaults *userDefaults() const { return m_userDefaults; }

    QVariant getObjectResource(const char *name) const;
    // Newly allocated with malloc; the caller frees it. Null when unset.
    char *getStringResource(const char *name) const override;
    double getFloatResource(const char *name) const override;
    int getIntegerResource(const char *name) const override;
    bool getBooleanResource(const char *name) const override;

private:
    UserDefaults *m_userDefaults = nullptr;
    std::unique_ptr<UserDefaultsController> m_controller;
};
