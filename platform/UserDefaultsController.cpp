/*
 * Holds a settings dialog's edits over one UserDefaults domain. value() prefers a pending edit,
 * where an invalid pending value stands for the key's initial value, and otherwise asks the
 * domain. setValue() and revertToInitialValues() either write through to the domain or queue into
 * m_pending, depending on appliesImmediately, and each change then calls notify(), which passes
 * the new visible value to the observers registered for that key.
 */
#include "platform/UserDefaultsController.h"

#include "platform/PlatformLog.h"
#include "platform/PreferencesFile.h"

UserDefaultsController::UserDefaultsController(UserDefaults &defaults, const QVariantMap &initialValues)
    : m_defaults(defaults), m_initialValues(initialValues)
{
}

QVariant UserDefaultsController::value(const QString &key) const
{
    auto it = m_pending.constFind(key);
    if (it != m_pending.cend())
        return it->isValid() ? *it : m_initialValues.value(key);
    return m_defaults.objectForKey(key);
}

bool UserDefaultsController::setValue(const QString &key, const QVariant &value)
{
    QString why = value.isValid() ? PreferencesFile::whyNotStorable(key, value) : QString();
    if (!why.isEmpty()) {
        platform_log("warning: preference \"%s\" not set: %s", qPrintable(key), qPrintable(why));
        return false;
    }
    if (m_appliesImmediately) {
        if (!m_defaults.setObject(key, value))
            return false;
    } else {
        // Queued without a save, so only save() or the switch to appliesImmediately writes it.
        m_pending.insert(key, value);
    }
    notify(key);
    return true;
}

bool UserDefaultsController::save()
{
    if (m_pending.isEmpty())
        return true;
    // All pending edits go in one setObjects() call, so they are written together or not at all;
    // on failure m_pending is kept for a later try.
    if (!m_defaults.setObjects(m_pending))
        return false;
    m_pending.clear();
    return true;
}

void UserDefaultsController::revert()
{
    QStringList keys = m_pending.keys();
    // Observers hear the value of each key as it falls back to the domain's value.
    m_pending.clear();
    for (const QString &key : keys)
        notify(key);
}

bool UserDefaultsController::revertToInitialValues()
{
    if (m_appliesImmediately) {
        QVariantMap removals;
        // Invalid values make setObjects() remove these keys from the saved file in a single
        // write.
        for (auto it = m_initialValues.cbegin(); it != m_initialValues.cend(); ++it)
            removals.insert(it.key(), QVariant());
        if (!m_defaults.setObjects(removals))
            return false;
    } else {
        for (auto it = m_initialValues.cbegin(); it != m_initialValues.cend(); ++it)
            m_pending.insert(it.key(), QVariant());
    }
    for (auto it = m_initialValues.cbegin(); it != m_initialValues.cend(); ++it)
        notify(it.key());
    return true;
}

void UserDefaultsController::setAppliesImmediately(bool on)
{
    m_appliesImmediately = on;
    if (on)
        save();
}

int UserDefaultsController::addObserver(const QString &key, Observer observer)
{
    int id = m_nextObserver++;
    m_observers.emplace(id, Registration{key, std::move(observer)});
    return id;
}

void UserDefaultsController::removeObserver(int id)
{
    m_observers.erase(id);
}

void UserDefaultsController::notify(const QString &key)
{
    QVariant v = value(key);
    // Observers may remove themselves while being told.
    std::vector<int> ids;
    // The ids are collected first and each is looked up again, so an observer that removes itself
    // or another during the call cannot break the loop.
    for (auto &[id, reg] : m_observers)
        if (reg.key == key)
            ids.push_back(id);
    for (int id : ids) {
        auto it = m_observers.find(id);
        if (it != m_observers.end())
            it->second.observer(key, v);
    }
}
