#pragma once

#include "tools/scale_simulator/ScaleFrameFormat.h"

#include <QHostAddress>
#include <QString>
#include <atomic>

class QThread;
class ScaleStreamer;

// How the scale sends: the frame layout, the time between frames and, with chunkSize > 0, the
// size of the pieces each frame is split into and the time between them.
struct ScaleSimulatorSettings
{
    ScaleFrameFormat format;
    int periodMs = 200;
    int chunkSize = 0;
    int chunkGapMs = 20;
};

// A scale that sends its weight as a frame every `periodMs`, either to a serial device (e.g. one
// end of a socat pseudo-terminal pair) or to every client of a loopback TCP server. The weight
// may change while it runs. The sender runs on a thread of its own.
class ScaleSimulator
{
public:
    explicit ScaleSimulator(const ScaleSimulatorSettings& settings = {});
    ~ScaleSimulator();

    ScaleSimulator(const ScaleSimulator&) = delete;
    ScaleSimulator& operator=(const ScaleSimulator&) = delete;

    // False (see errorString) when the settings are not valid or the device cannot be opened.
    bool startSerial(const QString& devicePath);
    // Port 0 takes any free port. False (see errorString) when the port cannot be bound.
    bool startTcp(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    void stop();

    quint16 port() const { return listeningPort; }
    QString errorString() const { return error; }

    void setWeight(qint64 grams) { currentGrams = grams; }
    qint64 weight() const { return currentGrams; }

private:
    bool start(const QString& devicePath, quint16 port, const QHostAddress& address);

    ScaleSimulatorSettings settings;
    std::atomic<qint64> currentGrams = 0;
    QThread* thread = nullptr;
    ScaleStreamer* streamer = nullptr;
    quint16 listeningPort = 0;
    QString error;
};
