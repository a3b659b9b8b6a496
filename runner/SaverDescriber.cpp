/*
 * Runs one bounded `drowsel --describe` child per request and turns its outcome into at most one
 * described or failed signal. describe starts the child and a timeout. Standard output is gathered
 * up to the description's size cap, and standard error keeps only its tail for the failure text.
 * finished drains what remains and parses the JSON. Every way out goes through cancel, which stops
 * the timer, disconnects the process and kills its group, so a dropped child's later signals never
 * reach this object.
 */
#include "runner/SaverDescriber.h"

#include "runner/SaverChild.h"
#include "runner/ChildReport.h"

SaverDescriber::SaverDescriber(const QString &drowselProgram, QObject *parent)
    : QObject(parent), m_program(drowselProgram)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        fail(tr("%1 did not say what its options are within %2 seconds").arg(m_saver).arg(kTimeoutMs / 1000));
    });
}

SaverDescriber::~SaverDescriber()
{
    cancel();
}

void SaverDescriber::describe(const QString &saverName)
{
    // The earlier child is dropped first, so its output and signals cannot mix with this one's.
    cancel();
    m_saver = saverName;
    m_output.clear();
    m_errors.clear();
    auto *process = new QProcess(this);
    m_process = process;
    SaverChild::bound(process, SaverChild::kDescribeMemory);
    SaverChild::lookFirstIn(process, m_saverFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        m_output += process->readAllStandardOutput();
        if (m_output.size() > SaverDescription::kMaxBytes)
            fail(tr("%1 said too much about its options").arg(m_saver));
    });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        // Only the last 4096 bytes are kept: enough for the child's closing message, however much
        // it wrote.
        m_errors = (m_errors + process->readAllStandardError()).right(4096);
    });
    connect(process, &QProcess::finished, this, &SaverDescriber::finished);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(tr("cannot run %1: %2").arg(m_program, process->errorString()));
    });
    m_timeout.start();
    // A saver's name is a folder's name: after "--" it is never taken for an option.
    process->start(m_program, {"--describe", "--", saverName});
    // When start fails at once, the failure path has already run cancel and cleared m_process, so
    // the pid is taken only for a child that started.
    if (m_process)
        m_pid = process->processId();
}

void SaverDescriber::cancel()
{
    m_timeout.stop();
    QProcess *process = m_process;
    m_process = nullptr;
    if (!process)
        return;
    // Disconnected before the kill, so the finished signal that the kill causes reaches neither
    // finished nor fail.
    process->disconnect(this);
    // What it started goes with it, even once it has ended itself.
    SaverChild::endGroup(m_pid);
    m_pid = 0;
    // A process that is still running is detached from this object, so it is not deleted along
    // with it while running; it deletes itself once it has finished.
    if (process->state() != QProcess::NotRunning) {
        process->setParent(nullptr);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
    } else {
        process->deleteLater();
    }
}

void SaverDescriber::finished(int exitCode, QProcess::ExitStatus status)
{
    QProcess *process = m_process;
    // m_process is a QPointer that cancel sets to null, so a finished signal for a dropped child
    // does nothing.
    if (!process)
        return;
    // Output can still be unread when finished arrives, so it is drained before the result is
    // judged.
    m_output += process->readAllStandardOutput();
    m_errors += process->readAllStandardError();
    if (status == QProcess::CrashExit)
        return fail(tr("%1 crashed as it loaded (%2)").arg(m_saver, signalName(exitCode)));
    if (exitCode != 0) {
        const QString said = childSaid(m_errors, m_saver);
        // The child's own message is preferred; the bare exit status is shown only when it said
        // nothing usable.
        return fail(said.isEmpty() ? tr("%1 cannot be loaded (exit status %2)").arg(m_saver).arg(exitCode) : said);
    }
    QString why;
    std::optional<SaverDescription> description = SaverDescription::fromJson(m_output, &why);
    if (!description)
        return fail(tr("%1 cannot be read: %2").arg(m_saver, why));
    // cancel runs before the signal, so the group is ended and busy() is already false for a slot
    // that calls describe again.
    cancel();
    emit described(m_saver, *description);
}

void SaverDescriber::fail(const QString &reason)
{
    cancel();
    emit failed(m_saver, reason);
}
