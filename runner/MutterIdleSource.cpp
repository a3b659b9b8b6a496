/*
 * Tracks idle time through GNOME's idle monitor over D-Bus. `arm` adds an idle watch and keeps its
 * id once the asynchronous answer arrives. Each WatchFired signal is matched against every watch's
 * idle and user-active ids: an idle match reports idleness and adds a user-active watch, and a
 * user-active match reports the return of input. A generation counter per watch makes late answers
 * to earlier calls remove their watch instead of storing it.
 */
#include "runner/MutterIdleSource.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const char kPath[] = "/org/gnome/Mutter/IdleMonitor/Core";

} // namespace

std::unique_ptr<IdleSource> MutterIdleSource::create(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService))
        return nullptr;
    return std::unique_ptr<IdleSource>(new MutterIdleSource(bus));
}

MutterIdleSource::MutterIdleSource(const QDBusConnection &bus) : m_bus(bus)
{
    // The destructor disconnects with these same arguments, which must match for Qt to drop the
    // subscription.
    m_bus.connect(kService, kPath, kService, "WatchFired", this, SLOT(watchFired(uint)));
}

MutterIdleSource::~MutterIdleSource()
{
    m_bus.disconnect(kService, kPath, kService, "WatchFired", this, SLOT(watchFired(uint)));
    // Sends RemoveWatch for each idle and user-active id still held.
    for (Watch w : {Timeout, Quiet})
        disarm(w);
}

void MutterIdleSource::call(const QString &method, const QVariantList &arguments, std::function<void(uint)> then)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    message.setArguments(arguments);
    // Without `then`, the call is sent NoBlock and its answer is never read.
    if (!then) {
        m_bus.call(message, QDBus::NoBlock);
        return;
    }
    auto *answer = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [then](QDBusPendingCallWatcher *answer) {
        QDBusPendingReply<uint> reply = *answer;
        answer->deleteLater();
        // An error reply gives 0, the value every stored id uses for "no watch".
        then(reply.isValid() ? reply.value() : 0);
    });
}

void MutterIdleSource::remove(uint &id)
{
    // Zero stands for no watch, so nothing is sent; the id is cleared either way.
    if (id)
        call("RemoveWatch", {id});
    id = 0;
}

void MutterIdleSource::arm(Watch w, qint64 ms)
{
    disarm(w);
    const unsigned generation = m_generation[w];
    // For example, if arm captures generation 3 and a disarm raises it to 4 before id 7 comes
    // back, watch 7 is removed rather than kept.
    call("AddIdleWatch", {QVariant::fromValue(qulonglong(ms))}, [this, w, generation](uint id) {
        if (generation == m_generation[w])
            m_idleId[w] = id;
        else if (id)
            call("RemoveWatch", {id});
    });
}

void MutterIdleSource::disarm(Watch w)
{
    // Bumped before removing, so any answer still in flight for this watch is dropped.
    ++m_generation[w];
    remove(m_idleId[w]);
    remove(m_activeId[w]);
}

void MutterIdleSource::watchFired(uint id)
{
    // Unarmed slots hold 0, so an id of 0 would falsely match them.
    if (id == 0)
        return;
    for (Watch w : {Timeout, Quiet}) {
        if (id == m_idleId[w]) {
            const unsigned generation = m_generation[w];
            watchIdled(w);
            call("AddUserActiveWatch", {}, [this, w, generation](uint active) {
                if (generation == m_generation[w])
                    m_activeId[w] = active;
                else if (active)
                    call("RemoveWatch", {active});
            });
        } else if (id == m_activeId[w]) {
            // A user-active watch fires once and is gone.
            m_activeId[w] = 0;
            watchResumed(w);
        }
    }
}
