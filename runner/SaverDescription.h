#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// What a saver says of itself so that a window can build its options sheet without running any of its
// code: `drowsel --describe SAVER` loads the saver in a child and prints this as JSON; the window reads
// it back, bounded and checked, since the child may say anything.
struct SaverDescription {
    struct Switch {
        QByteArray option;    // "-delay"
        QByteArray specifier; // ".delay"
        bool takesValue = false;
        // The value a switch without an argument sets ("True"); null for none.
        QByteArray value;
    };
    QString name;
    // The saver's preferences domain ("org.drowsel.Engine").
    QString domain;
    // The file name of its XML description in the bundle's Resources folder; empty when it has none.
    QString descriptionFile;
    // The merged switch table (built-in switches first), in order.
    QList<Switch> switches;
    // The saver's registered default values, typed.
    QVariantMap defaults;

    QByteArray toJson() const;
    // Nothing, and `error` says why, for text that is not a description within the bounds below.
    static std::optional<SaverDescription> fromJson(const QByteArray &json, QString *error);

    static constexpr qsizetype kMaxBytes = 1024 * 1024;
    static constexpr int kMaxSwitches = 1000;
    static constexpr int kMaxTextBytes = 1024;
};
