/*
 * Gives XDG_RUNTIME_DIR, when it is empty, a folder under /tmp named by the user id and made
 * owner-only.
 */
#include "runner/RuntimeDirectory.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

void provideRuntimeDirectory()
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QByteArray runtime = "/tmp/runtime-" + QByteArray::number(getuid());
        mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
}
