#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs an independent tool and gives its exit code (-1 when it could not run) and its output.
struct TToolRun
{
    int ExitCode = -1;
    QString Out;
    QString Err;
};

inline TToolRun RunTool(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    TToolRun r;
    if (!p.waitForStarted(timeoutMs) || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
