#pragma once

#include <QString>

// Text that another program gave (an application's name, a locker's error) made fit to show in a window, a
// status reply or the log: control characters and those that reorder text (bidirectional embeddings,
// overrides, isolates and marks) removed, runs of white space made one space, and at most `maxLength`
// characters, cut with an ellipsis.
QString safeText(const QString &text, int maxLength);
