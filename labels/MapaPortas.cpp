/*
 * Turns a stored printer port name into a TPortaImpressora that tells how to reach the printer.
 * CarregarMapaPortasImpressora reads the name-to-target pairs from the INI file,
 * SetMapaPortasImpressora installs them for the whole process, and ResolverPortaImpressora looks a
 * name up there before it judges the name by its own form. Loading does not install, so until the
 * setter has run a name counts as unmapped. Resolving opens no port; it only asks the file system
 * whether an absolute path is a character device.
 */
#include "labels/MapaPortas.h"

#include "runtime/DelphiStrings.h"

#include <QFile>
#include <QLoggingCategory>
#include <QUrl>
#include <mutex>
#include <sys/stat.h>

Q_DECLARE_LOGGING_CATEGORY(lcImpressao)

namespace {

// Guards the map in mapaAtual. Getter and setter copy the whole map while they hold it, so a
// thread that is resolving keeps a consistent map while another installs a new one.
std::mutex mapaMutex;
TMapaPortasImpressora& mapaAtual()
{
    static TMapaPortasImpressora mapa;
    return mapa;
}

// Inserir and Destino both build their key here, so " lpt1: " and "LPT1" meet as "LPT1". Only one
// final colon is dropped.
QString chave(const QString& nome)
{
    QString limpo = nome.trimmed();
    if (limpo.endsWith(u':'))
        limpo.chop(1);
    return limpo.toUpper();
}

QString semAspas(const QString& texto)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (texto.size() >= 2 && texto.startsWith(u'"') && texto.endsWith(u'"'))
        return texto.mid(1, texto.size() - 2);
    return texto;
}

bool dispositivoCaractere(const QString& caminho)
{
    struct stat dados = {};
    return ::stat(QFile::encodeName(caminho).constData(), &dados) == 0 && S_ISCHR(dados.st_mode);
}

TPortaImpressora invalida(const QString& destino, const QString& motivo)
{
    TPortaImpressora porta;
    porta.destino = destino;
    porta.motivo = motivo;
    return porta;
}

// The forms a target may take: a network printer, a CUPS queue or an absolute path.
TPortaImpressora formaDestino(const QString& destino)
{
    TPortaImpressora porta;
    porta.destino = destino;
    if (destino.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        const QUrl url(destino);
        if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
            return invalida(destino, QStringLiteral("a tcp:// port needs a host and a port"));
        porta.forma = TFormaPorta::Rede;
        porta.host = url.host();
        porta.portaTcp = static_cast<quint16>(url.port());
        return porta;
    }
    if (destino.startsWith(QLatin1String("cups://"), Qt::CaseInsensitive)) {
        porta.destino = destino.mid(7);
        if (porta.destino.isEmpty())
            return invalida(destino, QStringLiteral("a cups:// port needs a queue name"));
        porta.forma = TFormaPorta::FilaCups;
        return porta;
    }
    if (destino.startsWith(u'/')) {
        // The device test comes first: under /dev only a character device is accepted, while
        // elsewhere a path that is not one is treated as a file.
        if (dispositivoCaractere(destino)) {
            porta.forma = TFormaPorta::Dispositivo;
            return porta;
        }
        // A printer that is unplugged must not leave a plain file in its place.
        if (destino.startsWith(QLatin1String("/dev/")))
            return invalida(destino, QStringLiteral("no such character device"));
        porta.forma = TFormaPorta::Arquivo;
        return porta;
    }
    return invalida(destino, {});
}

} // namespace

void TMapaPortasImpressora::Inserir(const QString& nome, const QString& destino)
{
    destinos.insert(chave(nome), destino);
}

QString TMapaPortasImpressora::Destino(const QString& nome) const
{
    const auto encontrado = destinos.constFind(chave(nome));
    return encontrado == destinos.cend() ? QString() : *encontrado;
}

TMapaPortasImpressora MapaPortasImpressora()
{
    std::lock_guard trava(mapaMutex);
    return mapaAtual();
}

void SetMapaPortasImpressora(const TMapaPortasImpressora& mapa)
{
    std::lock_guard trava(mapaMutex);
    mapaAtual() = mapa;
}

TMapaPortasImpressora CarregarMapaPortasImpressora(const QString& arquivoIni)
{
    TMapaPortasImpressora mapa;
    QFile arquivo(arquivoIni);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return mapa;
    bool secao = false;
    while (!arquivo.atEnd()) {
        QString linha = QString::fromUtf8(arquivo.readLine()).trimmed();
        if (linha.startsWith(QChar(0xFEFF)))
            linha = linha.mid(1).trimmed();
        if (linha.startsWith(u'[')) {
            // Set again at each header, so the section ends where the next one starts.
            secao = linha.compare(QLatin1String("[PrinterPorts]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!secao || linha.isEmpty() || linha.startsWith(u';') || linha.startsWith(u'#'))
            continue;
        // The first "=" splits the line, so a target may contain more of them.
        const qsizetype igual = linha.indexOf(u'=');
        if (igual <= 0) {
            qCWarning(lcImpressao).noquote()
                << arquivoIni << "[PrinterPorts]: line without NAME=target ignored:" << linha;
            continue;
        }
        mapa.Inserir(semAspas(linha.left(igual).trimmed()), semAspas(linha.mid(igual + 1).trimmed()));
    }
    return mapa;
}

TPortaImpressora ResolverPortaImpressora(const QString& porta, bool prnCanvas)
{
    const QString mapeado = MapaPortasImpressora().Destino(porta);
    // Tested for null, not for empty: an empty target that is not null still counts as mapped and
    // ends as invalid. The target is not looked up again, so one that says GENERIC or TSPRN is
    // invalid too.
    if (!mapeado.isNull()) {
        TPortaImpressora destino = formaDestino(mapeado);
        if (destino.forma == TFormaPorta::Invalida)
            destino.motivo =
                QStringLiteral("its target in [PrinterPorts], \"%1\", is not an absolute path, "
                               "tcp:// or cups:// port%2")
                    .arg(mapeado,
                         destino.motivo.isEmpty() ? QString() : QStringLiteral(": ") + destino.motivo);
        return destino;
    }

    TPortaImpressora destino;
    destino.destino = porta;
    if (UpperCase(porta) == QLatin1String("GENERIC")) {
        destino.forma = TFormaPorta::Generica;
        return destino;
    }
    if (porta == QLatin1String("TSPRN") || (prnCanvas && porta == QLatin1String("PRN"))) {
        destino.forma = TFormaPorta::Canvas;
        return destino;
    }
    destino = formaDestino(porta);
    // "LPT1" or "\\server\zebra" opened as a file would make a file in the working folder and
    // count the label as printed.
    if (destino.forma == TFormaPorta::Invalida && destino.motivo.isEmpty())
        destino.motivo =
            QStringLiteral("not mapped in [PrinterPorts] of the settings file, and not an absolute "
                           "path, tcp://, cups://, GENERIC or TSPRN");
    return destino;
}
