/*
 * Prepares one production line in the database and runs erp-host as a child process on it.
 * preparar comes first: it picks the port, writes the line and station rows and builds the
 * conveyor client from the pre-label texts. iniciar then passes the same line id and station name
 * on the command line, and encerrar ends the process.
 */
#include "tests/stations/LinhaEstacao.h"

#include "harness/PortaLivre.h"
#include "tests/stations/PlantaTorfresma.h"

bool LinhaEstacao::preparar(QSqlDatabase db, int caixas, int primeiraPreEtiqueta, int gramas,
                            const QString& respostaEsperada)
{
    estacao = QStringLiteral("ESTACAO-LINHA-%1").arg(id);
    porta = portaLivre();
    if (!impressora->start())
        return false;
    ordem = planta::prepararLinhaTorfresma(db, id, porta);
    planta::prepararEstacao(db, 10 + id, estacao, impressora->port());
    preEtiquetas = planta::criarPreEtiquetas(db, id, caixas, primeiraPreEtiqueta);
    for (int preEtiqueta : preEtiquetas)
        textos.append(planta::textoEsteira(db, preEtiqueta, gramas));
    esteira = std::make_unique<ClienteEsteira>(porta, textos, respostaEsperada);
    return true;
}

void LinhaEstacao::iniciar(const QString& pastaBanco, bool guardarSaida)
{
    QProcessEnvironment processo = QProcessEnvironment::systemEnvironment();
    processo.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The development database has no role password; that warning would repeat for every connection.
    processo.insert(QStringLiteral("QT_LOGGING_RULES"),
                    QStringLiteral("*.debug=false\n*.info=false\ndatabase.session.warning=false"));
    // Split at the first '=', so a value may contain more of them; inserted last, these entries
    // override the ones above.
    for (const QString& variavel : ambiente)
        processo.insert(variavel.section(u'=', 0, 0), variavel.section(u'=', 1));
    host->setProcessEnvironment(processo);
    host->setProcessChannelMode(guardarSaida ? QProcess::MergedChannels : QProcess::ForwardedErrorChannel);
    host->start(QStringLiteral(ERP_HOST_PATH),
                {QStringLiteral("--database"), pastaBanco, QStringLiteral("--station"), estacao,
                 QStringLiteral("--line"), QString::number(id), QStringLiteral("--start"),
                 QStringLiteral("--modeless")});
}

void LinhaEstacao::encerrar()
{
    if (parou())
        return;
    host->terminate();
    if (!host->waitForFinished(30000))
        host->kill();
}
