#pragma once

#include "runner/SaverDescription.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>

// Asks a bounded child `drowsel --describe SAVER` what a saver's options are, so that the window asking never
// loads the saver's code. One question at a time: a new one drops the last.
class SaverDescriber : public QObject {
    Q_OBJECT
public:
    explicit SaverDescriber(const QString &drowselProgram, QObject *parent = nullptr);
    ~SaverDescriber() override;

    void describe(const QString &saverName);
    // A folder its children look for savers in before the usual ones.
    void setSaverFolder(const QString &folder) { m_saverFolder = folder; }
    void cancel();
    bool busy() const { return m_process != nullptr; }

    // A child that has not answered in this long is taken as hung.
    static constexpr int kTimeoutMs = 5000;

signals:
    void described(const QString &saverName, const SaverDescription &description);
    // `reason` is one line in words a user reads ("Crasher crashed as it loaded (signal 11)").
    void failed(const QString &saverName, const QString &reason);

private:
    void finished(int exitCode, QProcess::ExitStatus status);
    void fail(const QString &reason);

    QString m_program;
    QString m_saverFolder;
    QString m_saver;
    QPointer<QProcess> m_process;
    qint64 m_pid = 0;
    QByteArray m_output;
    QByteArray m_errors;
    QTimer m_timeout;
};
