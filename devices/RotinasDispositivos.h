#pragma once

#include "database/Exception.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// The station's device components. They live on the user-interface thread, are owned by it
// (QObject parents) and are handed to the port routines as QObject*, which tell them apart by
// their class:
// - TComPort: a serial port whose settings (ERP port name, rate, data bits, stop bits, parity,
//   flow control) are kept apart from the open QSerialPort, so they can be set while closed and
//   stored in the port cache file.
// - TComDataPacket: the packet splitter bound to a TComPort: the text between its start and stop
//   strings, both excluded, at most 1024 characters buffered (the newest). A start string that
//   comes again before the stop string begins the packet anew (the one begun first was cut short).
// - TClientSocket: a non-blocking TCP client with its host and port.
// - a QTcpServer serves as the server socket.

// Raised by TComPort when its device does not exist or cannot be opened.
class EComPort : public Exception
{
public:
    using Exception::Exception;
};

// Raised by TClientSocket when a connection cannot be started.
class ESocketError : public Exception
{
public:
    using Exception::Exception;
};

// How a port name stored in the ERP becomes a device path. A name that starts with "/" is a path;
// a name listed in `nomes` (upper case) takes its path; "COMn" becomes `modelo` with n + deslocamento
// in place of "%1" ("COM1" is /dev/ttyS0 by default); any other name is taken under `pasta`.
struct TMapaPortasSerial
{
    QString modelo = QStringLiteral("/dev/ttyS%1");
    int deslocamento = -1;
    QMap<QString, QString> nomes;
    QString pasta = QStringLiteral("/dev");
};

TMapaPortasSerial MapaPortasSerial();
void SetMapaPortasSerial(const TMapaPortasSerial& mapa);
// Reads the map from the section [SerialPorts] of an INI file: "Pattern", "Offset", and "COMn=path"
// entries; keys that are missing keep their default.
TMapaPortasSerial CarregarMapaPortasSerial(const QString& arquivoIni);
// Whether the name is a COM name ("COM3", in any case).
bool NomePortaCom(const QString& nome);
// The device path of a port name, its symbolic links resolved when it exists.
QString CaminhoDispositivoSerial(const QString& nome);

// Whether the device can be opened now for reading and writing by this process without sharing:
// it exists, opens, and nobody holds our device lock on it (every TComPort that is open holds it).
bool DispositivoSerialLivre(const QString& nome);

class TComPort : public QObject
{
    Q_OBJECT

public:
    enum TStopBits
    {
        sbOneStopBit,
        sbOne5StopBits,
        sbTwoStopBits
    };
    enum TParityBits
    {
        prNone,
        prOdd,
        prEven,
        prMark,
        prSpace
    };
    enum TFlowControl
    {
        fcHardware,
        fcSoftware,
        fcNone,
        fcCustom
    };

    // A device lost while open is tried again after that long, until it opens or Close.
    static constexpr int RetryIntervalMs = 1000;

    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    // A fresh port: COM1, 9600 baud, 8 data bits, one stop bit, no parity, no flow control.
    QString Port = QStringLiteral("COM1");
    int BaudRate = 9600;
    int DataBits = 8;
    TStopBits StopBits = sbOneStopBit;
    TParityBits Parity = prNone;
    TFlowControl FlowControl = fcNone;

    bool Connected() const;
    // Opens the device of Port with the settings; raises EComPort when it does not exist, is busy,
    // or the stop bits cannot be set with the data bits (1.5 needs 5, two cannot have 5). Takes the
    // device lock for as long as the port is open. Once open, the port stays open until Close: a
    // device that goes away (unplugged) is closed and opened again when its path comes back.
    void Open();
    void Close();
    void ClearBuffer(bool entrada, bool saida);
    // Whatever text has arrived, at most `maximo` characters, waiting up to `esperaMs` for some.
    QByteArray ReadStr(int maximo, int esperaMs);
    void WriteStr(const QByteArray& dados);

    // The basic settings in the INI file, in the section named after the component (objectName;
    // the empty name is QSettings' top level, "[General]").
    void StoreSettings(const QString& arquivoIni) const;
    void LoadSettings(const QString& arquivoIni);

    QSerialPort& serial() { return porta; }

signals:
    // Text received while the port is open (the event loop must turn).
    void dadosRecebidos(const QByteArray& dados);
    // The input was cleared or the device lost: text not yet received whole is gone.
    void entradaDescartada();
    // The device went away while open (once per loss), and it was opened again after it.
    void lost(const QString& reason);
    void restored();

private:
    void abrir();
    void fechar();
    void aplicarConfiguracao();
    void lerDisponivel();
    void erro(QSerialPort::SerialPortError codigo);
    void perdido(const QString& motivo);
    void reabrir();
    QString nomeNoRegistro() const;

    QSerialPort porta;
    int bloqueio = -1; // our own descriptor holding the device lock
    bool leituraDireta = false;
    QTimer reabertura;
    bool manterAberta = false; // opened and not closed since
    bool caida = false;        // lost and not back yet
    bool perdaPendente = false;
};

class TComDataPacket : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxBufferSize = 1024;

    explicit TComDataPacket(QObject* parent = nullptr);

    // Binds the splitter to a port (nullptr unbinds); the buffer is emptied, and so it is whenever
    // the port's input is cleared, so that no packet joins text from either side of the gap.
    void SetComPort(TComPort* porta);
    TComPort* ComPort() const { return comPort; }
    QByteArray StartString;
    QByteArray StopString;

    // Feeds received text; each complete packet is emitted. Public so that tests and simulators may
    // drive the splitter without a device.
    void Receber(const QByteArray& dados);

signals:
    void Packet(const QByteArray& pacote);

private:
    QPointer<TComPort> comPort;
    QMetaObject::Connection ligacao;
    QMetaObject::Connection ligacaoDescarte;
    QByteArray buffer;
};

class TClientSocket : public QObject
{
    Q_OBJECT

public:
    // An attempt that has not connected by then is given up; after a failed attempt or a loss the
    // next one follows after RetryIntervalMs.
    static constexpr int ConnectTimeoutMs = 5000;
    static constexpr int RetryIntervalMs = 1000;

    explicit TClientSocket(QObject* parent = nullptr);

    QString Host;
    int Port = 0;

    bool Active() const;
    // Starts connecting (non-blocking) and keeps the link up until Close: a refused, timed-out or
    // lost connection is tried again, and TCP keepalive notices a peer that vanished without
    // closing. Raises ESocketError without a host or with a port outside 1 to 65535.
    void Open();
    void Close();
    // A connection that delivers nothing for that long counts as lost (a scale that streams its
    // frames); 0, the default, sets no limit.
    void SetSilenceLimit(int msecs);

    QTcpSocket& socket() { return tcp; }

signals:
    // Every connection made.
    void established();
    // A connection ended by the peer, the network or the silence limit (once per loss), and the
    // first connection made again after it.
    void lost(const QString& reason);
    void restored();

private:
    void attempt();
    void scheduleRetry();
    void onConnected();
    void connectionLost(const QString& reason);

    QTcpSocket tcp;
    QTimer retry;
    QTimer connectTimeout;
    QTimer silence;
    bool keepUp = false;
    bool down = false; // lost and not back yet
};
