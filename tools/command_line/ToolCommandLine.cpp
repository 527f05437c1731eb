/*
 * Extends Qt's command line parser with a set-up shared by the tools; port() and number() both
 * read the option through the parser, but port() leaves the message to its caller while number()
 * prints its own through fail().
 */
#include "tools/command_line/ToolCommandLine.h"

#include "program/ProgramVersion.h"

#include <cstdio>

ToolCommandLine::ToolCommandLine(const QString& program, const QString& description,
                                 const QList<QCommandLineOption>& options)
    : program(program)
{
    SetProgramIdentity(program);
    setApplicationDescription(description);
    addHelpOption();
    addVersionOption();
    addOptions(options);
}

QCommandLineOption ToolCommandLine::portOption(const QString& defaultPort)
{
    return QCommandLineOption(QStringLiteral("port"),
                              QStringLiteral("TCP port on 127.0.0.1 (0: any free port)."),
                              QStringLiteral("port"), defaultPort);
}

int ToolCommandLine::fail(const QString& message, int exitCode) const
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(message));
    return exitCode;
}

bool ToolCommandLine::port(const QCommandLineOption& option, quint16& port) const
{
    bool valid = false;
    const uint value = this->value(option).toUInt(&valid);
    // 65536 would wrap to 0 in the cast, which means any free port. On false `port` keeps its old
    // value.
    if (!valid || value > 65535)
        return false;
    port = static_cast<quint16>(value);
    return true;
}

// Never sets `ok` to true, so one flag started as true can gather the result of several calls. An
// invalid value returns 0.
int ToolCommandLine::number(const QCommandLineOption& option, bool& ok) const
{
    bool valid = false;
    const int value = this->value(option).toInt(&valid);
    if (!valid) {
        fail(QStringLiteral("invalid --%1 %2").arg(option.names().constFirst(), this->value(option)), 2);
        ok = false;
    }
    return value;
}
