// Three erp-host processes, each the station of its own Torfresma line, produce boxes at the same
// time on one development database.
#include "harness/AguardarEventos.h"
#include "tests/stations/TresLinhasTorfresma.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString geradoLoteEntrada = QStringLiteral("Gerado Lote Entrada");
constexpr int caixasPorLinha = 15;
constexpr int gramas = 20800;

// Joins a list into one string, so that a failed comparison prints readable lines.
std::string texto(const QStringList& linhas)
{
    return linhas.join(QLatin1Char('\n')).toStdString();
}

// The box numbers on the labels of a printer: the data of the bar-code field.
QStringList numerosImpressos(const ZplPrinterSimulator& impressora)
{
    // Takes the field data that follows the bar-code command with no other command between:
    // "^BCN,100^FD123^FS" gives 123.
    static const QRegularExpression codigoBarras(QStringLiteral("\\^BC[^^]*\\^FD([^^]*)\\^FS"));
    QStringList numeros;
    for (const QByteArray& job : impressora.jobs()) {
        const QRegularExpressionMatch encontrado = codigoBarras.match(QString::fromUtf8(job));
        // The placeholder keeps one entry per job, so a label without a bar code shows up in the
        // comparison instead of going missing.
        numeros.append(encontrado.hasMatch() ? encontrado.captured(1) : QStringLiteral("(no box number)"));
    }
    return numeros;
}

// One row of lote_entrada without its id, which is the key of the map from lerCaixas.
struct Caixa
{
    QString numero;
    int linha;
    int ordem;
    double peso;
};

// The box records by id; every id and box number once.
QMap<qint64, Caixa> lerCaixas(QSqlDatabase db)
{
    QMap<qint64, Caixa> caixas;
    QSet<QString> numeros;
    // The constructor runs the statement at once. If it fails there are no rows, and the test's
    // count of boxes fails.
    QSqlQuery le(
        QStringLiteral("SELECT id_lote_entrada, numero_caixa, id_linha_producao, id_tabela_pcp, peso "
                       "FROM vorma_pcp.lote_entrada"),
        db);
    while (le.next()) {
        const qint64 id = le.value(0).toLongLong();
        // Checked before the insert, because a QMap would silently replace the earlier record. The
        // numbers are compared across the lines, not within each one.
        EXPECT_FALSE(caixas.contains(id)) << "box record id " << id << " twice";
        const QString numero = le.value(1).toString();
        EXPECT_FALSE(numero.isEmpty()) << "box record " << id << " without a number";
        EXPECT_FALSE(numeros.contains(numero)) << "box number " << numero.toStdString() << " twice";
        numeros.insert(numero);
        caixas.insert(id, {numero, le.value(2).toInt(), le.value(3).toInt(), le.value(4).toDouble()});
    }
    return caixas;
}

// One row of producao_automatica; loteEntrada links it to a box record and reads as 0 when the
// column is null.
struct Log
{
    qint64 id;
    int linha;
    int preEtiqueta;
    qint64 loteEntrada;
    QString stringPlc;
    QString mensagem;
};

// The cycle log in the order of its ids; every id once.
std::vector<Log> lerLogs(QSqlDatabase db)
{
    std::vector<Log> logs;
    QSet<qint64> ids;
    // The order by id matters: the test compares neighbouring rows to see whether the lines took
    // turns.
    QSqlQuery pa(
        QStringLiteral("SELECT id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, "
                       "string_plc, mensagem_erro FROM vorma_pcp.producao_automatica "
                       "ORDER BY id_producao_automatica"),
        db);
    while (pa.next()) {
        const qint64 id = pa.value(0).toLongLong();
        EXPECT_FALSE(ids.contains(id)) << "log id " << id << " twice";
        ids.insert(id);
        logs.push_back({id, pa.value(1).toInt(), pa.value(2).toInt(), pa.value(3).toLongLong(),
                        pa.value(4).toString(), pa.value(5).toString()});
    }
    return logs;
}

class EstacoesSimultaneas : public TresLinhasTorfresma
{
protected:
    void SetUp() override
    {
        // With 0 the lines start at 1001, 5001 and 6001; 15 boxes each keep the ranges well apart.
        prepararLinhas(
            caixasPorLinha, [](int) { return 0; }, gramas);
    }
};

// Produces all boxes first, ends the stations, and only then reads the database. Each pre-label is
// followed from its conveyor text to its one log row, from there to the box record, and by the box
// number to the printed label.
TEST_F(EstacoesSimultaneas, threeTorfresmaLinesProduceAtOnce_everyBoxOnceWithItsOwnNumberRowsAndLabel)
{
    ASSERT_TRUE(iniciarEstacoes());

    for (auto& linha : linhas)
        linha.esteira->iniciar();
    ASSERT_TRUE(aguardarEventos(
        [&] { return todas([](auto& l) { return l.esteira->terminou(); }) || algumaParou(); }, 45000))
        << "the stations did not answer every box in time";
    // The wait above also succeeds when a station stops, so that case is told apart here.
    ASSERT_FALSE(algumaParou()) << "a station ended while producing";
    for (const auto& linha : linhas) {
        SCOPED_TRACE(linha.estacao.toStdString());
        // The expected list is 15 times the same reply, so this checks the number of replies as
        // well as their text.
        EXPECT_EQ(texto(linha.esteira->respostas()), texto(QStringList(caixasPorLinha, transacaoOk)));
        // Labels arrive at the printer separately from the replies, and the jobs are compared at
        // the end, so they have to be complete by then.
        EXPECT_TRUE(linha.impressora->waitForJobs(caixasPorLinha, 10000));
    }

    // A clean end of every station before the database is read.
    for (auto& linha : linhas) {
        // Not encerrar, which falls back to kill: here a station that does not end by itself has
        // to fail the test. TearDown then finds the process stopped and leaves it alone.
        linha.host->terminate();
        ASSERT_TRUE(linha.host->waitForFinished(30000));
        EXPECT_EQ(linha.host->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(linha.host->exitCode(), 0) << linha.estacao.toStdString();
    }

    QSqlDatabase db = erp.open(QStringLiteral("verificacao"));
    const QMap<qint64, Caixa> caixas = lerCaixas(db);
    EXPECT_EQ(caixas.size(), 3 * caixasPorLinha) << "one box record per box";
    const std::vector<Log> logs = lerLogs(db);
    EXPECT_EQ(logs.size(), 3u * caixasPorLinha) << "one log row per box, and no error rows";
    // Holds a list per pre-label, so that a second log row counts as two instead of replacing the
    // first.
    QMap<int, std::vector<Log>> logsPorPreEtiqueta;
    int trocasDeLinha = 0;
    for (std::size_t i = 0; i < logs.size(); ++i) {
        logsPorPreEtiqueta[logs[i].preEtiqueta].push_back(logs[i]);
        trocasDeLinha += i > 0 && logs[i].linha != logs[i - 1].linha;
    }
    // Lines that ran one after the other would change only twice in the order of the log ids.
    EXPECT_GT(trocasDeLinha, 2) << "the stations did not produce at the same time";

    for (const auto& linha : linhas) {
        SCOPED_TRACE(linha.estacao.toStdString());
        QStringList numerosDaLinha;
        for (int i = 0; i < caixasPorLinha; ++i) {
            // preEtiquetas and textos were filled in the same order, so index i means the same box
            // in both.
            const int preEtiqueta = linha.preEtiquetas.at(i);
            SCOPED_TRACE(preEtiqueta);
            // value gives an empty list for a pre-label without log rows, and the assertion below
            // stops before front is called on it.
            const std::vector<Log> daPreEtiqueta = logsPorPreEtiqueta.value(preEtiqueta);
            ASSERT_EQ(daPreEtiqueta.size(), 1u) << "the pre-label is produced once";
            const Log& log = daPreEtiqueta.front();
            EXPECT_EQ(log.linha, linha.id);
            EXPECT_EQ(log.mensagem.toStdString(), geradoLoteEntrada.toStdString());
            EXPECT_EQ(log.stringPlc.toStdString(), linha.textos.at(i).toStdString());
            ASSERT_TRUE(caixas.contains(log.loteEntrada)) << "log row " << log.id << " names no box record";
            const Caixa caixa = caixas.value(log.loteEntrada);
            EXPECT_EQ(caixa.linha, linha.id);
            EXPECT_EQ(caixa.ordem, linha.ordem) << "the box counts for its own line's order";
            // The conveyor sent 20800 g gross, so the record is 0.8 kg lighter; the tolerance
            // allows for floating-point rounding.
            EXPECT_NEAR(caixa.peso, 20.0, 1e-6) << "net weight in kg";
            numerosDaLinha.append(caixa.numero);
        }
        QStringList impressos = numerosImpressos(*linha.impressora);
        // Both lists are sorted because the order of printing is not under test. Duplicates stay
        // in, so a label printed twice still fails.
        impressos.sort();
        numerosDaLinha.sort();
        EXPECT_EQ(texto(impressos), texto(numerosDaLinha))
            << "one label per box, on the station's own printer";
    }
}

} // namespace
