#pragma once

#include <QMap>
#include <QString>

// Printer port names as Windows stations stored them ("LPT1", "COM3", "PRN", "\\server\zebra")
// and the target that reaches the same printer on this machine: a device or file path,
// "tcp://host:port" or "cups://QUEUE". Names are compared ignoring case, surrounding blanks and a
// final ":" ("LPT1:").
class TMapaPortasImpressora
{
public:
    void Inserir(const QString& nome, const QString& destino);
    // The target of the name; a null string when the name is not mapped.
    QString Destino(const QString& nome) const;

private:
    QMap<QString, QString> destinos;
};

TMapaPortasImpressora MapaPortasImpressora();
void SetMapaPortasImpressora(const TMapaPortasImpressora& mapa);
// Reads the "NAME=target" lines of the section [PrinterPorts] of an INI file; a missing file or
// section is an empty map. The lines are read as written: QSettings would take the backslashes of
// a share name for group separators.
TMapaPortasImpressora CarregarMapaPortasImpressora(const QString& arquivoIni);

// How a printer port is reached.
enum class TFormaPorta
{
    Generica,    // "GENERIC" in any case: a RAW job on the first CUPS queue named like it
    Canvas,      // "TSPRN" (and "PRN" for print files): text lines on the current printer
    Rede,        // "tcp://host:port": the bytes on a TCP connection
    FilaCups,    // "cups://QUEUE": a RAW job on that queue
    Dispositivo, // an existing character device, opened as it is, never created
    Arquivo,     // any other absolute path outside /dev: a pipe or a file, created when missing
    Invalida     // none of these: nothing is opened and the label is not printed
};

struct TPortaImpressora
{
    TFormaPorta forma = TFormaPorta::Invalida;
    QString destino;      // the path, the URL or the queue (the mapped target for a mapped name)
    QString host;         // Rede
    quint16 portaTcp = 0; // Rede
    QString motivo;       // Invalida: why, for the log
};

// The port resolved: a mapped name takes its target (which must be a path, "tcp://" or "cups://");
// otherwise the forms above in their order. `prnCanvas`: "PRN" is the current printer's page, as
// for print files; elsewhere an unmapped "PRN" is invalid like any other Windows device name.
TPortaImpressora ResolverPortaImpressora(const QString& porta, bool prnCanvas);
