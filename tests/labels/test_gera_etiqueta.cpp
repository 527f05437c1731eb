#include "GeraEtiquetaFixture.h"

namespace {

using GeraEtiqueta = GeraEtiquetaFixture;

TEST_F(GeraEtiqueta, firstLabelKeepsTheGivenNumberAndTheOthersDrawNewOnes)
{
    struct Caso
    {
        QString numeroCaixa;
        int quantidade;
        QStringList impressos;
    };
    // The box-number sequence of a fresh plant starts at 1.
    const std::vector<Caso> casos = {
        {QStringLiteral("X1"),
         3,
         {QStringLiteral("X1"), QStringLiteral("00000001"), QStringLiteral("00000002")}},
        {QStringLiteral("isento"), 2, {QStringLiteral("isento"), QStringLiteral("isento")}},
        {QString(), 0, {QStringLiteral("00000003")}},
    };
    int total = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.numeroCaixa.toStdString());
        const auto conclusao = iniciar(etiquetaImpressao(caso.quantidade, caso.numeroCaixa));
        ASSERT_TRUE(aguardar([&] { return conclusao->Terminado(); }));
        EXPECT_FALSE(conclusao->Falhou());
        total += int(caso.impressos.size());
        ASSERT_TRUE(impressora.waitForJobs(total, 5000));
        EXPECT_EQ(numerosImpressos().mid(total - int(caso.impressos.size())), caso.impressos);
    }
    EXPECT_TRUE(mensagens().empty());
}

// A missing layout ends the run with its message; the end is still signalled and the print lock
// released, so the next port job prints.
TEST_F(GeraEtiqueta, missingLayoutEndsTheRunAndReleasesTheLock)
{
    TEtiqueta semLayout = etiquetaImpressao(3, QStringLiteral("X1"));
    semLayout.idLayoutImpressao = 99;
    const auto primeira = iniciar(semLayout);
    ASSERT_TRUE(aguardar([&] { return primeira->Terminado(); }));
    EXPECT_TRUE(primeira->Falhou());
    ASSERT_EQ(mensagens(),
              std::vector<QString>{QStringLiteral("Verifique a existência do Layout Informado(99)!")});
    EXPECT_EQ(texto("select max(value) from erp_sequence where name = 'vorma_pcp.sq_numero_caixa'"),
              QStringLiteral("0"))
        << "the labels after the failing one were not made";

    const auto segunda = iniciar(etiquetaImpressao(1, QStringLiteral("X2")));
    ASSERT_TRUE(aguardar([&] { return segunda->Terminado(); }));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    EXPECT_EQ(numerosImpressos(), QStringList{QStringLiteral("X2")});
}

// Port jobs take turns on the process's print lock; a spooler job does not wait for it. The first
// job holds the lock until the test reads its pipe; the others start once it holds it.
TEST_F(GeraEtiqueta, portJobsTakeTurnsWhileASpoolJobRunsAtOnce)
{
    const auto primeira = iniciarBloqueada(1, QStringLiteral("P1"));
    const auto segunda = iniciar(etiquetaImpressao(1, QStringLiteral("P2")));
    TEtiqueta spool = etiquetaImpressao(1, QStringLiteral("S1"));
    spool.usaSpoolImpressora = true;
    const auto terceira = iniciar(spool);

    ASSERT_TRUE(aguardar([&] { return terceira->Terminado(); }));
    ASSERT_TRUE(impressora.waitForJobs(1, 5000));
    EXPECT_EQ(numerosImpressos(), QStringList{QStringLiteral("S1")});
    aguardar([] { return false; }, 300);
    EXPECT_FALSE(primeira->Terminado());
    EXPECT_FALSE(segunda->Terminado()) << "the second port job ran while the first held the lock";

    QFile leitor(pipe());
    ASSERT_TRUE(leitor.open(QIODevice::ReadOnly));
    ASSERT_TRUE(aguardar([&] { return primeira->Terminado() && segunda->Terminado(); }));
    EXPECT_TRUE(leitor.readAll().contains("^FDP1^FS"));
    ASSERT_TRUE(impressora.waitForJobs(2, 5000));
    EXPECT_EQ(numerosImpressos(), (QStringList{QStringLiteral("S1"), QStringLiteral("P2")}));
    EXPECT_TRUE(mensagens().empty());
}

// Template layouts of one field A: 90 and 92 print, 91 fails (its SQL names a parameter the
// print step does not offer), 93 prints the count of an internal label. Second copies take the
// demo plant's reason 3.
class GeraEtiquetaLayouts : public GeraEtiquetaFixture
{
protected:
    GeraEtiquetaLayouts()
    {
        layout(90, "'principal ' || :NUMERO_CAIXA");
        layout(91, ":LOTE");
        layout(92, "'secundaria ' || :NUMERO_CAIXA");
        layout(93, ":QUANTIDADE_ETIQUETAS || ' etiquetas ' || :NUMERO_CAIXA");
    }

    static void layout(int id, const char* coluna)
    {
        exec(QStringLiteral(
                 "insert into vorma_ven.layout_exp (id_layout_exp, descricao, sql, novo_layout, ativo, "
                 "layout_etiqueta) values (%1, 'TESTE %1', 'SELECT %2 A FROM DUAL', 1, 1, "
                 "'^XA^FD<<A>>^FS^XZ')")
                 .arg(id)
                 .arg(QString::fromUtf8(coluna).replace(u'\'', QStringLiteral("''"))));
    }

    // Runs the job to its end; whether it failed.
    bool falhou(const TEtiqueta& etq, bool interna = false)
    {
        auto conclusao = std::make_shared<TConclusaoEtiqueta>();
        TGeraEtiquetaTesteira::CriarEtq(etq, interna, conclusao);
        EXPECT_TRUE(aguardar([&] { return conclusao->Terminado(); }));
        return conclusao->Falhou();
    }

    // The texts printed since `desde`, up to a last label made for the purpose: what arrived
    // before it is all that the earlier jobs printed.
    QStringList impressosDesde(int desde)
    {
        TEtiqueta fim = etiquetaImpressao(1, QStringLiteral("FIM"));
        fim.idLayoutImpressao = 90;
        EXPECT_FALSE(falhou(fim));
        QStringList textos;
        for (;;) {
            if (!impressora.waitForJobs(desde + int(textos.size()) + 1, 5000))
                return textos << QStringLiteral("(no last label)");
            const QString job = QString::fromUtf8(impressora.jobs().at(desde + int(textos.size())));
            if (job.contains(QLatin1String("principal FIM")))
                return textos;
            textos << job.section(QStringLiteral("^FD"), 1).section(QStringLiteral("^FS"), 0, 0);
        }
    }
};

// A second copy marks its box, records the copy and unmarks the box when a layout fails; a main
// layout that fails leaves the secondary one unprinted.
TEST_F(GeraEtiquetaLayouts, secondCopyAndSecondaryLayoutFollowTheMainLayout)
{
    exec("insert into vorma_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto) "
         "values (9001, 'C1', 1)");
    struct Caso
    {
        const char* nome;
        bool segundaVia;
        double principal;
        double secundaria;
        QVariant idLoteEntrada;
        QVariant idMotivo;
        bool falha;
        QStringList impressos;
        QString marca;    // segunda_via of box C1 after the job
        QString registro; // the second copy recorded by the job: box/reason/station
    };
    const QVariant caixa = 9001.0, motivo = 3.0, nulo;
    const QString principal = QStringLiteral("principal C1"), secundaria = QStringLiteral("secundaria C1");
    const QString um = QStringLiteral("1"), zero = QStringLiteral("0");
    const QString copia = QStringLiteral("9001/3/DEMO-STATION"),
                  semCaixa = QStringLiteral("-/-/DEMO-STATION");
    const std::vector<Caso> casos = {
        {"second copy", true, 90, 0, caixa, motivo, false, {principal}, um, copia},
        {"second copy without box or reason", true, 90, 0, nulo, nulo, false, {principal}, um, semCaixa},
        {"second copy, main layout fails", true, 91, 92, caixa, motivo, true, {}, zero, copia},
        {"second copy, secondary layout fails", true, 90, 91, caixa, motivo, true, {principal}, zero, copia},
        {"main layout fails", false, 91, 92, caixa, motivo, true, {}, zero, {}},
        {"main and secondary", false, 90, 92, caixa, motivo, false, {principal, secundaria}, zero, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec("update vorma_pcp.lote_entrada set segunda_via = 0 where id_lote_entrada = 9001");
        const QString ultimaCopia = texto("select nvl(max(id_segunda_via), 0) from vorma_pcp.segunda_via");
        const int antes = int(impressora.jobs().size());
        TEtiqueta etq = etiquetaImpressao(1, QStringLiteral("C1"));
        etq.seta2ViaImpressa = caso.segundaVia;
        etq.idLayoutImpressao = caso.principal;
        etq.idLayoutImpressaoSecundaria = caso.secundaria;
        etq.idLoteEntrada = caso.idLoteEntrada;
        etq.idMotivoSegundaVia = caso.idMotivo;

        EXPECT_EQ(falhou(etq), caso.falha);
        EXPECT_EQ(impressosDesde(antes), caso.impressos);
        EXPECT_EQ(texto("select segunda_via from vorma_pcp.lote_entrada where id_lote_entrada = 9001"),
                  caso.marca);
        EXPECT_EQ(texto(QStringLiteral("select group_concat(nvl(to_char(id_lote_entrada), '-') || '/' || "
                                       "nvl(to_char(id_motivo_segunda_via), '-') || '/' || estacao, ';') "
                                       "from vorma_pcp.segunda_via where id_segunda_via > %1")
                            .arg(ultimaCopia)),
                  caso.registro);
    }
}

// An internal label prints once and hands the requested count to its layout.
TEST_F(GeraEtiquetaLayouts, internalLabelPrintsOnceWithTheRequestedCount)
{
    struct Caso
    {
        int quantidade;
        QString impresso;
    };
    const std::vector<Caso> casos = {{5, QStringLiteral("5 etiquetas I1")},
                                     {0, QStringLiteral("0 etiquetas I1")}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.quantidade);
        const int antes = int(impressora.jobs().size());
        TEtiqueta etq = etiquetaImpressao(caso.quantidade, QStringLiteral("I1"));
        etq.idLayoutImpressao = 93;
        EXPECT_FALSE(falhou(etq, true));
        EXPECT_EQ(impressosDesde(antes), QStringList{caso.impresso});
    }
    EXPECT_TRUE(mensagens().empty());
}

// The status bar: the count when the job starts (before a count of 0 or less becomes 1), then the
// labels done after each one; a run stopped by a missing layout shows only the first.
TEST_F(GeraEtiquetaLayouts, statusShowsTheCountThenEachLabelDone)
{
    struct Caso
    {
        const char* nome;
        int quantidade;
        double layout;
        bool falha;
        QStringList textos;
    };
    const auto inicio = [](int n) { return QStringLiteral("Etiquetas : 1 de %1").arg(n); };
    const auto feitas = [](int i, int n) {
        return QStringLiteral("Etiquetas Impressas: %1 de %2").arg(i).arg(n);
    };
    const std::vector<Caso> casos = {
        {"three labels", 3, 90, false, {inicio(3), feitas(1, 3), feitas(2, 3), feitas(3, 3)}},
        {"no count", 0, 90, false, {inicio(0), feitas(1, 1)}},
        {"layout that fails", 2, 91, true, {inicio(2), feitas(1, 2), feitas(2, 2)}},
        {"missing layout", 2, 404, true, {inicio(2)}},
    };
    QStringList textos;
    QObject::connect(&status, &QStatusBar::messageChanged, [&textos](const QString& texto) {
        if (!texto.isEmpty())
            textos << texto;
    });
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        textos.clear();
        TEtiqueta etq = etiquetaImpressao(caso.quantidade, QStringLiteral("S1"));
        etq.idLayoutImpressao = caso.layout;
        etq.showStatus = mostrarEm(status);
        EXPECT_EQ(falhou(etq), caso.falha);
        EXPECT_EQ(textos, caso.textos);
    }
}

} // namespace
