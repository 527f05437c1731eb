#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// A command of the install tests run to its end: its exit code and what it printed.
struct Ran
{
    int exitCode = -1;
    QString out;
    QString err;
    QString both() const { return out + err; }
};

// Runs `program` with `arguments` for at most `ms`; the environment of the test without a display,
// so that no program needs one to answer.
inline Ran run(const QString& program, const QStringList& arguments, int ms = 120000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Ran ran;
    if (!process.waitForStarted() || !process.waitForFinished(ms)) {
        ADD_FAILURE() << program.toStdString() << " did not run to its end";
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        ran.exitCode = process.exitCode();
    }
    ran.out = QString::fromUtf8(process.readAllStandardOutput());
    ran.err = QString::fromUtf8(process.readAllStandardError());
    return ran;
}

// "erp-host 0.1 (git ...)" or "erp-host 0.1".
inline bool isVersionLine(const QString& text, const QString& program)
{
    const QString start = program + u' ' + QStringLiteral(PROJECT_VERSION_TEXT);
    const QString line = text.trimmed();
    return line == start || line.startsWith(start + QStringLiteral(" ("));
}
