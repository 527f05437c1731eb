#pragma once

#include <QByteArray>
#include <QString>

// A serial bar-code reader: every code read is written to the device followed by the end string
// (a carriage return unless told otherwise).
class BarcodeReaderSimulator
{
public:
    explicit BarcodeReaderSimulator(const QByteArray& endString = QByteArrayLiteral("\r"));
    ~BarcodeReaderSimulator();

    BarcodeReaderSimulator(const BarcodeReaderSimulator&) = delete;
    BarcodeReaderSimulator& operator=(const BarcodeReaderSimulator&) = delete;

    // False (see errorString) when the device cannot be opened.
    bool open(const QString& devicePath);
    void close();
    // False (see errorString) when the device is not open or the write fails.
    bool send(const QString& code);
    QString errorString() const { return error; }

private:
    QByteArray endString;
    int descriptor = -1;
    QString error;
};
