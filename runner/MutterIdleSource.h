#pragma once

#include "runner/IdleSource.h"

#include <QDBusConnection>

#include <functional>

// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor on the session bus): an idle watch fires each time the
// idle time reaches its interval; a user-active watch fires once, at the next input.
class MutterIdleSource : public IdleSource {
    Q_OBJECT
public:
    static constexpr const char *kService = "org.gnome.Mutter.IdleMonitor";
    // Null when no program owns the monitor's name on `bus`.
    static std::unique_ptr<IdleSource> create(const QDBusConnection &bus);
    ~MutterIdleSource() override;
    QString name() const override { return QStringLiteral("GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)"); }

protected:
    void arm(Watch w, qint64 ms) override;
    void disarm(Watch w) override;

private slots:
    void watchFired(uint id);

private:
    explicit MutterIdleSource(const QDBusConnection &bus);
    // Calls the monitor; `then` gets the watch id it answers (0 on an error).
    void call(const QString &method, const QVariantList &arguments, std::function<void(uint)> then = {});
    void remove(uint &id);

    QDBusConnection m_bus;
    // Per watch: its idle watch, and its user-active watch while it is idle. A generation per watch makes
    // answers to calls made before a re-arm go unheard.
    uint m_idleId[WatchCount] = {};
    uint m_activeId[WatchCount] = {};
    unsigned m_generation[WatchCount] = {};
};
