#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// The command line of a simulator program: a QCommandLineParser with --help, --version and the
// program's options, its messages on standard error after the program's name, and the checks of its numbers.
class ToolCommandLine : public QCommandLineParser
{
public:
    // Names the application `program`, gives it the project's version and describes it for --help.
    ToolCommandLine(const QString& program, const QString& description,
                    const QList<QCommandLineOption>& options);

    // --port: a TCP port on 127.0.0.1, 0 for any free one; no default when `defaultPort` is empty.
    static QCommandLineOption portOption(const QString& defaultPort = {});

    // "<program>: <message>" on standard error; returns `exitCode`.
    int fail(const QString& message, int exitCode) const;

    // The option's value as a TCP port, 0 to 65535; false when it is not one.
    bool port(const QCommandLineOption& option, quint16& port) const;

    // The option's value as a whole number; when it is not one, says "invalid --<option> <value>"
    // and clears `ok`.
    int number(const QCommandLineOption& option, bool& ok) const;

private:
    QString program;
};
