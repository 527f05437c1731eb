#pragma once

#include <QByteArray>
#include <QString>

// Layout of one weight frame: an optional start character, the text made from `pattern` and an
// optional stop character. The pattern takes the weight in grams through one "%d" conversion,
// with an optional '0' flag and width ("%06d"); "%%" is a percent sign.
struct ScaleFrameFormat
{
    int startCode = 2; // STX; -1: none
    int stopCode = 3;  // ETX; -1: none
    QString pattern = QStringLiteral("S %06d");

    // Empty (see error) when the pattern or a character code is not valid.
    QByteArray frame(qint64 grams, QString* error = nullptr) const;
    bool isValid(QString* error = nullptr) const;
};
