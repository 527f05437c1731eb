/*
 * Derives file names from the bytes of a job and reads the highest job number back from a folder,
 * so that numbering can go on after earlier files.
 */
#include "tools/zpl_printer/LabelFileName.h"

#include <QDir>
#include <QRegularExpression>

QString LabelName(const QByteArray& job)
{
    // The data of the first Code 128 field, when a file name may hold it.
    static const QRegularExpression field(QStringLiteral("\\^BC[^\\^]*\\^FD([0-9A-Za-z_-]+)\\^FS"));
    const QString code = field.match(QString::fromUtf8(job)).captured(1);
    if (code.isEmpty())
        return {};
    return (job.contains("CAIXA REJEITADA") ? QStringLiteral("rejected-") : QStringLiteral("box-")) + code;
}

QString JobName(int number)
{
    // Four digits are a minimum width: 7 gives job-0007, 12345 gives job-12345.
    return QStringLiteral("job-%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString LabelFileName(const QString& name, int copy)
{
    return copy > 1 ? QStringLiteral("%1-%2.zpl").arg(name).arg(copy) : name + QStringLiteral(".zpl");
}

int LastJobNumber(const QString& folder)
{
    // The optional second group lets a copy count under its own number: job-0007-2.zpl yields 7.
    static const QRegularExpression jobFile(QStringLiteral("^job-(\\d+)(-\\d+)?\\.zpl$"));
    int last = 0;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("job-*.zpl")}, QDir::Files)) {
        const QRegularExpressionMatch match = jobFile.match(name);
        if (match.hasMatch())
            last = std::max(last, match.captured(1).toInt());
    }
    return last;
}
