#pragma once

#include <QString>

#include <sys/types.h>

class QProcess;

// A child process that runs saver code (a `drowsel` drawing for a window, or describing a saver). It leads a
// process group of its own, so that ending it ends whatever it started; its memory is limited; it starts
// with every signal at its default and none blocked, whatever this process ignores; it dies with this
// process.
namespace SaverChild {

// The memory a saver child may take for its data (RLIMIT_DATA: heap, private writable mappings and thread
// stacks; not the code of libraries, nor the shared frame buffers): a thumbnail far below the large preview,
// the large preview below a full screen. Engine takes about 64 MiB at thumbnail size and 128 MiB at 1920x1080
// with Mesa's software renderer on two processors; each more processor adds a renderer thread's stack.
constexpr qint64 kThumbnailMemory = qint64(512) << 20;
constexpr qint64 kPreviewMemory = qint64(1) << 30;
constexpr qint64 kFullScreenMemory = qint64(2) << 30;
// The child describing a saver draws nothing.
constexpr qint64 kDescribeMemory = kThumbnailMemory;

// Applies the bounds above in the child, between fork and exec (async-signal-safe; for
// QProcess::setChildProcessModifier). False when the child could not be bounded: it must not go on.
bool enterBounds(qint64 memoryBytes, pid_t parent);
// Sets `process` to start bounded, for a child that needs nothing else between fork and exec.
void bound(QProcess *process, qint64 memoryBytes);
// The memory a running process takes for its data, as the limit counts it; -1 when it cannot be read.
qint64 dataBytes(qint64 pid);
// From how much data a saver that crashed or hung is taken to have met `limit`: an allocation it refused
// leaves the data within a few allocations of it.
qint64 nearLimit(qint64 limit);
// What a saver stopped at its limit shows: "Hog needed more than the 512 MiB of memory it may use".
QString pastLimitText(const QString &saverName, qint64 limit);
// Makes the `drowsel` child look for savers in `folder` first (nothing for an empty one).
void lookFirstIn(QProcess *process, const QString &folder);
// Kills the child's whole process group at once (a group member may ignore SIGTERM; none can ignore this).
void endGroup(qint64 pid);
// "768 MiB", "2 GiB": a limit as the user reads it.
QString memoryText(qint64 bytes);

} // namespace SaverChild
