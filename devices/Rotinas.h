#pragma once

#include "devices/DeviceWarning.h"
#include "devices/RotinasDispositivos.h"
#include "devices/RotinasParametrizacao.h"
#include "devices/RotinasTexto.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The station's port routines. Devices are TComPort, TClientSocket or QTcpServer objects passed as
// QObject* (see RotinasDispositivos.h); they are used on the user-interface thread. What the
// operator should be told is added to the caller's warnings, in order.

// The folder of the port cache file: <temp>/DELVANTA/, or /tmp/VORMA/ when the temporary folder
// cannot be had; each only as a private folder of this user (else one made for the process, see
// PastaPrivada). Ends with "/"; empty when no private folder can be had, and then no cache is kept.
QString RetornaPastaTemporaria();

// Opens the scale: a TComPort from the parameters (true when opened), a TClientSocket towards
// balancaIP:balancaIpPorta (always false: the connection completes later, see AguardarConexao).
bool AbrirPortaBalanca(QObject* Dispositivo, TParametrizacaoPeriferico Parametros, DeviceWarnings& avisos);

// Opens the reader's port and binds the packet splitter to it with the reader's start and stop
// strings; true when opened.
bool AbrirPortaLeitor(QObject* Porta, TComDataPacket* Pacote, TParametrizacaoPeriferico Parametros,
                      DeviceWarnings& avisos);

// Closes an open port (its settings saved to the cache file first) or an active socket.
void FecharPorta(QObject* Dispositivo);

// Stores the port's basic settings in the INI file Pasta + Arquivo (blank Pasta: the cache folder).
void SalvarConfiguracaoPorta(QObject* Porta, const QString& Pasta, const QString& Arquivo);

// Whether a serial device of that name exists and can be opened now; a port held open by anyone,
// this process included, does not.
bool PortaExiste(const QString& Nome);

// Whether the client socket is connected after about 600 ms, the user interface turning meanwhile.
bool AguardarConexao(TClientSocket* Socket, DeviceWarnings& avisos);

// Reopens the port under Nome and gives in Lido the first text the device sends within about 124 ms,
// or empty (also when the device cannot be opened).
void TestarPortaBalanca(TComPort* Porta, const QString& Nome, QString& Lido);

// The names the scale port search tries after the port's current name: COM1 to COM20, then the
// ttyUSB and then the ttyACM devices found in pastaDispositivos, each in number order.
QStringList PortasProcuraBalanca(const QString& pastaDispositivos);

// When the parameters ask for it, searches the scale on the port's current name and then on the
// names of PortasProcuraBalanca in the port map's device folder, stores the port found for the
// scale item, and leaves the port open on it.
void LocalizarPortaBalanca(const TParametrizacaoPeriferico& Parametros, TComPort* Porta,
                           DeviceWarnings& avisos);

// Stores the serial port of the record's scale item in the ERP.
void GravarPortaSerialBalanca(const TParametrizacaoPeriferico& Parametros, const QString& NomePorta);
