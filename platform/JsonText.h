#pragma once


#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The one JSON reader and writer of the system (preferences files and bundle Info.json). Integers and
// doubles stay apart: a JSON integer becomes qlonglong (qulonglong above INT64_MAX), a number with a
// fraction or exponent becomes double. Objects become QVariantMap, arrays QVariantList, null an invalid
// QVariant. Texts come back exactly, including a leading U+FEFF; a UTF-8 byte-order mark in front of
// the document is allowed and skipped.
namespace JsonText {

// Nothing (and `error` says why) when the text is not one JSON document.
std::optional<QVariant> parse(const QByteArray &text, QString *error = nullptr);

// Why a value cannot be written so that it reads back exactly, or an empty text when it can. Writable
// values are booleans, integers, finite doubles (−0.0 included) and texts that are valid UTF-16, and
// maps and lists of them with valid keys.
QString whyNotWritable(const QVariant &value);

// Pretty-printed JSON (two-space indents, keys in order, a final newline). The value must be writable.
QByteArray write(const QVariant &value);

// UTF-8 to QString keeping a leading U+FEFF (QString::fromUtf8 drops it).
QString fromUtf8(const QByteArray &utf8);

} // namespace JsonText
