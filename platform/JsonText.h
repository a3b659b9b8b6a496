#pragma once

#include "platform/PlatformExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The one JSON reader and writer of the system (preferences files and bundle Info.json). Integers and
// doubles stay apart: a JSON integer becomes qlonglong (qulonglong above INT64_MAX), a number with a
// fraction or exponent becomes double. Objects become QVariantMap, arrays QVariantList, null an invalid
// QVariant. Texts come back exactly, including a leading U+FEFF; a UTF-8 byte-order mark in front of
// the document is allowed and skipped.
namespace JsonText {

// Nothing (and `error` says why) when the text is not one JSON document, or nests deeper than 64
// levels. A text or key holding bytes that are not UTF-8 refuses the document, unless `damaged` is given:
// then each such byte reads as U+FFFD and `damaged` lists the top-level keys (for an array, the indices)
// of the members that hold one.
DROWSEL_PLATFORM_API std::optional<QVariant> parse(const QByteArray &text, QString *error = nullptr,
                                                   QStringList *damaged = nullptr);

// Why a value cannot be written so that it reads back exactly, or an empty text when it can. Writable
// values are booleans, integers, finite doubles (−0.0 included) and texts that are valid UTF-16, and
// maps and lists of them with valid keys.
DROWSEL_PLATFORM_API QString whyNotWritable(const QVariant &value);

// Pretty-printed JSON (two-space indents, keys in order, a final newline). The value must be writable.
DROWSEL_PLATFORM_API QByteArray write(const QVariant &value);

// UTF-8 to QString keeping a leading U+FEFF (QString::fromUtf8 drops it).
DROWSEL_PLATFORM_API QString fromUtf8(const QByteArray &utf8);

} // namespace JsonText
