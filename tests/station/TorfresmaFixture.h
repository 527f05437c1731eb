#pragma once

#include "StationFixture.h"
#include "runtime/Windows1252.h"

#include <vector>

struct LinhaLog
{
    QVariant linha;
    QVariant preEtiqueta;
    QString stringPlc;
    QString mensagem;
};

// The station on the Torfresma line with a conveyor client connected to it.
class TorfresmaStation : public StationFixture
{
protected:
    TorfresmaStation()
    {
        // Pre-label 102 was produced earlier; pre-label 501 carries a pending sample on a line
        // that is not the user's.
        exec("insert into vorma_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
             "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro) "
             "values (900001, 1, 102, 555, sysdate - 1, 'Gerado Lote Entrada')");
        exec("insert into vorma_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, "
             "tipo_processo, utiliza_esteira_automatizada, fornecedor_esteira_automat) "
             "values (5, 1, 'LINHA DE OUTRO USUARIO', 1, 'D', 1, 'Torfresma')");
        exec("insert into vorma_pcp.pre_etiqueta (id_pre_etiqueta, id_linha_producao, sequencial_produto, "
             "amostra, data_coleta_amostra) values (501, 5, 1, 'S', null)");
    }

    void conectarEsteira()
    {
        esteira.connectToHost(QHostAddress::LocalHost, porta);
        ASSERT_TRUE(esteira.waitForConnected(5000)) << esteira.errorString().toStdString();
        QObject::connect(tela.data(), &TF_ProducaoAutomatizada::textoEsteiraRecebido, tela.data(),
                         [this](const QString&) { ++textosRecebidos; });
    }

    // Sends a text and waits until the server has it.
    void enviar(const QString& texto)
    {
        const int antes = textosRecebidos;
        esteira.write(texto.toLatin1());
        esteira.flush();
        ASSERT_TRUE(aguardar([&] { return textosRecebidos > antes; }));
    }

    QByteArray aguardarResposta(const QByteArray& esperada)
    {
        QByteArray recebida;
        aguardar([&] {
            recebida += esteira.readAll();
            return recebida.size() >= esperada.size();
        });
        return recebida;
    }

    std::vector<LinhaLog> linhasDeHoje()
    {
        TQuery query;
        query.SQL().Add("select id_linha_producao, id_pre_etiqueta, string_plc, mensagem_erro "
                        "from vorma_pcp.producao_automatica where trunc(data_criacao) = trunc(sysdate) "
                        "order by id_producao_automatica");
        query.Open();
        std::vector<LinhaLog> linhas;
        for (; !query.Eof(); query.Next())
            linhas.push_back({query.Fields(0).Value(), query.Fields(1).Value(), query.Fields(2).AsString(),
                              query.Fields(3).AsString()});
        return linhas;
    }

    // A conveyor text: the pre-label's bar code followed by the gross weight in grams.
    static QString caixa(int preEtiqueta, int codigoProduto, int gramas, int pecas = 6)
    {
        return QStringLiteral("%1%2R10%3%%4g")
            .arg(codigoProduto, 9, 10, QLatin1Char('0'))
            .arg(preEtiqueta, 10, 10, QLatin1Char('0'))
            .arg(pecas, 2, 10, QLatin1Char('0'))
            .arg(gramas);
    }

    // Sends a box and returns the conveyor's answer, read up to the length of the expected one.
    QString turno(const QString& texto, const QString& respostaEsperada)
    {
        enviar(texto);
        return DeWindows1252(aguardarResposta(ParaWindows1252(respostaEsperada)));
    }

    QTcpSocket esteira;
    int textosRecebidos = 0;
};
