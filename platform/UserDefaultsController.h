#pragma once

#include "platform/PlatformExport.h"
#include "platform/UserDefaults.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>

// Edits preferences on behalf of a settings dialog. Edits are held in `values` until save() writes them
// (or revert() drops them); with appliesImmediately every edit is written as it is made.
class DROWSEL_PLATFORM_API UserDefaultsController {
public:
    using Observer = std::function<void(const QString &key, const QVariant &value)>;

    UserDefaultsController(UserDefaults &defaults, const QVariantMap &initialValues);

    UserDefaults &defaults() const { return m_defaults; }
    const QVariantMap &initialValues() const { return m_initialValues; }

    // The value as the user currently sees it: a pending edit, else the stored or default value.
    QVariant value(const QString &key) const;
    // A value that would not read back exactly is refused (false). With appliesImmediately the edit is saved at once; when that save fails the value stays as it was,
    // observers hear nothing and false is returned (the store has logged why).
    bool setValue(const QString &key, const QVariant &value);
    bool hasUnappliedChanges() const { return !m_pending.empty(); }

    // False when the edits could not be saved (they stay pending).
    bool save();
    void revert();
    // Puts every key that has an initial value back to it (the saved value is removed on save). With
    // appliesImmediately a failed save changes nothing, tells no observer and returns false.
    bool revertToInitialValues();

    bool appliesImmediately() const { return m_appliesImmediately; }
    void setAppliesImmediately(bool on);

    int addObserver(const QString &key, Observer observer);
    void removeObserver(int id);

private:
    void notify(const QString &key);

    UserDefaults &m_defaults;
    QVariantMap m_initialValues;
    // key -> pending value; an invalid QVariant means "back to the initial value".
    QVariantMap m_pending;
    bool m_appliesImmediately = false;
    struct Registration {
        QString key;
        Observer observer;
    };
    std::map<int, Registration> m_observers;
    int m_nextObserver = 1;
};
