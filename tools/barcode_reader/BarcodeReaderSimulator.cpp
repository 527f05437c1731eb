/*
 * Writes codes to a serial device through a POSIX file descriptor. open() must succeed before
 * send(); a failure of either leaves its reason in the error text. A descriptor of -1 means
 * closed.
 */
#include "tools/barcode_reader/BarcodeReaderSimulator.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Must be called before anything else can change errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

BarcodeReaderSimulator::BarcodeReaderSimulator(const QByteArray& endString) : endString(endString) {}

BarcodeReaderSimulator::~BarcodeReaderSimulator()
{
    close();
}

bool BarcodeReaderSimulator::open(const QString& devicePath)
{
    close();
    // O_NOCTTY keeps a terminal device from becoming this process's controlling terminal.
    descriptor = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NOCTTY);
    if (descriptor < 0)
        error = QStringLiteral("cannot open %1: %2").arg(devicePath, systemError());
    return descriptor >= 0;
}

void BarcodeReaderSimulator::close()
{
    if (descriptor >= 0)
        ::close(descriptor);
    // Makes a second close harmless, such as the destructor's after an explicit one.
    descriptor = -1;
}

bool BarcodeReaderSimulator::send(const QString& code)
{
    if (descriptor < 0) {
        error = QStringLiteral("the device is not open");
        return false;
    }
    // One write, so that the code and its end arrive together.
    const QByteArray bytes = code.toLatin1() + endString;
    qsizetype written = 0;
    // write() may take only part: if 4 of 9 bytes go, the next call starts at offset 4.
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = QStringLiteral("write failed: %1").arg(systemError());
            return false;
        }
        written += count;
    }
    return true;
}
