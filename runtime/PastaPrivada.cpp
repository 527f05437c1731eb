/*
 * Finds a folder that belongs to this user alone. PastaPrivada tests the usual path with
 * RecusaPastaPrivada and, when it is refused, makes a replacement that later calls for the same
 * path share. The replacements are kept in a static table whose destructor removes the empty ones
 * at exit.
 */
#include "runtime/PastaPrivada.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPastaPrivada, "runtime.folders")

namespace {

// The folders made for the process in place of refused ones, by the refused folder.
struct TPastasReserva
{
    std::mutex mutex;
    QHash<QString, QString> porUsual;

    ~TPastasReserva()
    {
        // rmdir fails on a folder that still holds files, so those stay.
        for (const QString& pasta : std::as_const(porUsual))
            ::rmdir(QFile::encodeName(pasta).constData());
    }
};

TPastasReserva& pastasReserva()
{
    static TPastasReserva reservas;
    return reservas;
}

// Why `pasta` cannot serve as a private folder, or empty; made (0700) when missing.
QString RecusaPastaPrivada(const QString& pasta)
{
    const QByteArray nome = QFile::encodeName(pasta);
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        return QString::fromLocal8Bit(std::strerror(errno));
    // Owner and mode are read through this descriptor, so both describe the one folder opened,
    // even if the path changes meanwhile; O_NOFOLLOW refuses a link as its last component.
    const int descritor = ::open(nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descritor < 0)
        return errno == ELOOP || errno == ENOTDIR ? QStringLiteral("a link or not a folder")
                                                  : QString::fromLocal8Bit(std::strerror(errno));
    struct stat dados = {};
    const bool lido = ::fstat(descritor, &dados) == 0;
    // Saved because close may overwrite errno.
    const int erro = errno;
    ::close(descritor);
    if (!lido)
        return QString::fromLocal8Bit(std::strerror(erro));
    if (dados.st_uid != ::geteuid())
        return QStringLiteral("owned by user %1").arg(dados.st_uid);
    if ((dados.st_mode & 077) != 0)
        return QStringLiteral("open to others, mode %1").arg(dados.st_mode & 0777, 4, 8, QLatin1Char('0'));
    return {};
}

} // namespace

QString PastaPrivada(const QString& usual, QString* recusa)
{
    const QString motivo = RecusaPastaPrivada(usual);
    if (recusa)
        *recusa = motivo;
    if (motivo.isEmpty())
        return usual;

    TPastasReserva& reservas = pastasReserva();
    // Held to the end, so two threads refused the same folder get one replacement, not two.
    std::lock_guard trava(reservas.mutex);
    const QString feita = reservas.porUsual.value(usual);
    // An earlier replacement is tested again, as it may have been removed or changed since.
    if (!feita.isEmpty() && RecusaPastaPrivada(feita).isEmpty())
        return feita;
    // mkdtemp writes the chosen name over the X's in this buffer, which is why the name is read
    // back from it.
    QByteArray modelo = QFile::encodeName(usual + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(modelo.data()))
        return {};
    if (!feita.isEmpty())
        ::rmdir(QFile::encodeName(feita).constData());
    const QString pasta = QFile::decodeName(modelo);
    reservas.porUsual.insert(usual, pasta);
    qCWarning(lcPastaPrivada).noquote() << usual << "refused (" + motivo + "), using" << pasta;
    return pasta;
}
