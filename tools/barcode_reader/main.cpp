// barcode-reader: writes the codes given as arguments, or else every line read from stdin, to a
// serial device, each followed by the end string.
#include "tools/barcode_reader/BarcodeReaderSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// "\r", "\n", "\t" and "\\" as in C; anything else as written.
QByteArray unescape(const QString& text)
{
    const QByteArray raw = text.toLatin1();
    QByteArray bytes;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            bytes.append(raw[i]);
            continue;
        }
        const char next = raw[++i];
        bytes.append(next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next);
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("barcode-reader"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A serial bar-code reader: writes each code (the arguments, or else each stdin line) to the device,\n"
        "followed by the end string."));
    parser.addHelpOption();
    const QCommandLineOption deviceOption(QStringLiteral("device"), QStringLiteral("Serial device to write to."),
                                          QStringLiteral("path"));
    const QCommandLineOption endOption(QStringLiteral("end"),
                                       QStringLiteral("End string after each code (\\r, \\n, \\t escapes)."),
                                       QStringLiteral("text"), QStringLiteral("\\r"));
    parser.addOption(deviceOption);
    parser.addOption(endOption);
    parser.addPositionalArgument(QStringLiteral("codes"), QStringLiteral("Codes to send."), QStringLiteral("[codes...]"));
    parser.process(app);

    if (!parser.isSet(deviceOption)) {
        std::fprintf(stderr, "barcode-reader: --device is required\n");
        return 2;
    }
    BarcodeReaderSimulator reader(unescape(parser.value(endOption)));
    if (!reader.open(parser.value(deviceOption))) {
        std::fprintf(stderr, "barcode-reader: %s\n", qPrintable(reader.errorString()));
        return 1;
    }
    const auto sendOrFail = [&reader](const QString& code) {
        if (reader.send(code))
            return true;
        std::fprintf(stderr, "barcode-reader: %s\n", qPrintable(reader.errorString()));
        return false;
    };
    const QStringList codes = parser.positionalArguments();
    for (const QString& code : codes)
        if (!sendOrFail(code))
            return 1;
    if (!codes.isEmpty())
        return 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString code = QString::fromStdString(line).trimmed();
        if (!code.isEmpty() && !sendOrFail(code))
            return 1;
    }
    return 0;
}
