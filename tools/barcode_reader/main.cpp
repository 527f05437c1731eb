// barcode-reader: writes the codes given as arguments, or else every line read from stdin, to a
// serial device, each followed by the end string.
#include "program/ProgramLog.h"
#include "tools/barcode_reader/BarcodeReaderSimulator.h"
#include "tools/command_line/ToolCommandLine.h"

#include <QCoreApplication>
#include <iostream>
#include <string>

namespace {

// "\r", "\n", "\t" and "\\" as in C; anything else as written.
QByteArray unescape(const QString& text)
{
    // Four typed characters \r\n become the two bytes 13 and 10.
    const QByteArray raw = text.toLatin1();
    QByteArray bytes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            bytes.append(raw[i]);
            continue;
        }
        const char next = raw[++i];
        // Any other character stands for itself without its backslash, which is also how a doubled
        // backslash becomes one.
        bytes.append(next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next);
    }
    return bytes;
}

} // namespace

// Returns 0 when all codes were written, 1 when the device cannot be opened or written to, 2 when
// --device is missing.
int main(int argc, char** argv)
{
    InstallProgramLog();
    QCoreApplication app(argc, argv);

    const QCommandLineOption deviceOption(QStringLiteral("device"), QStringLiteral("Serial device to write to."),
                                          QStringLiteral("path"));
    // The default is a backslash and an r, not a carriage return: it goes through unescape() like
    // a typed value.
    const QCommandLineOption endOption(QStringLiteral("end"),
                                       QStringLiteral("End string after each code (\\r, \\n, \\t escapes)."),
                                       QStringLiteral("text"), QStringLiteral("\\r"));
    ToolCommandLine commandLine(QStringLiteral("barcode-reader"),
                                QStringLiteral("A serial bar-code reader: writes each code (the arguments, "
                                               "or else each stdin line) to the device,\n"
                                               "followed by the end string."),
                                {deviceOption, endOption});
    commandLine.addPositionalArgument(QStringLiteral("codes"), QStringLiteral("Codes to send."),
                                      QStringLiteral("[codes...]"));
    // Ends the process itself for --help, --version and unknown options, so the code below sees
    // only options that were understood.
    commandLine.process(app);

    if (!commandLine.isSet(deviceOption))
        return commandLine.fail(QStringLiteral("--device is required"), 2);
    BarcodeReaderSimulator reader(unescape(commandLine.value(endOption)));
    if (!reader.open(commandLine.value(deviceOption)))
        return commandLine.fail(reader.errorString(), 1);
    // Prints the reason itself, so the callers only have to return 1. Codes sent before the
    // failure stay sent.
    const auto sendOrFail = [&](const QString& code) {
        if (reader.send(code))
            return true;
        commandLine.fail(reader.errorString(), 1);
        return false;
    };
    const QStringList codes = commandLine.positionalArguments();
    for (const QString& code : codes)
        if (!sendOrFail(code))
            return 1;
    // With codes on the command line stdin is not read at all.
    if (!codes.isEmpty())
        return 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        // Trimming also drops the carriage return of a CRLF line, and a blank line is skipped, as
        // it would send a lone end string.
        const QString code = QString::fromStdString(line).trimmed();
        if (!code.isEmpty() && !sendOrFail(code))
            return 1;
    }
    return 0;
}
