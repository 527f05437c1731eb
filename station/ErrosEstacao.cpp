#include "station/ErrosEstacao.h"

#include "runtime/DelphiStrings.h"
#include "runtime/FormatFloat.h"

namespace ErrosEstacao {

const QString ERROR_0001 = QStringLiteral("ERROR_0001: Não leitura de pré-etiqueta na balança");
const QString ERROR_0002 = QStringLiteral("ERROR_0002: Não leitura de peso na balança");
const QString ERROR_0003 = QStringLiteral("ERROR_0003: Peso fora do range ou diferente com o primário");
const QString ERROR_0004 =
    QStringLiteral("ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)");
const QString ERROR_0005 =
    QStringLiteral("ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)");
const QString ERROR_0006 = QStringLiteral("ERROR_0006: Código sem ordem de produção");
const QString ERROR_0007 = QStringLiteral("ERROR_0007: Peso médio não coincide com pesagem");
const QString ERROR_0008 = QStringLiteral("ERROR_0008: Peso abaixo do permitido");
const QString ERROR_0009 = QStringLiteral("ERROR_0009: Peso acima do permitido");
const QString ERROR_0010 = QStringLiteral("ERROR_0010: Não leitura de quantidade de peças");
const QString ERROR_0011 = QStringLiteral("ERROR_0011: Quantidade de peças abaixo do permitido");
const QString ERROR_0012 = QStringLiteral("ERROR_0012: Quantidade de peças acima do permitido");
const QString ERROR_0013 = QStringLiteral("ERROR_0013: Quantidade de OP acima do permitido");
const QString ERROR_0014 =
    QStringLiteral("ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática");
const QString ERROR_0015 =
    QStringLiteral("ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos");
const QString ERROR_0016 = QStringLiteral("ERROR_0016: Item já concluído!");
const QString ERROR_0017 =
    QStringLiteral("ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em "
                   "relação a matéria prima que entrou na produção!");
const QString ERROR_0018 = QStringLiteral("ERROR_0018: Coleta de amostra não realizada!");
const QString ERROR_0019 =
    QStringLiteral("ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.");
const QString ERROR_0020 = QStringLiteral("ERROR_0020: Caixa selecionada para amostra.");
const QString ERROR_0021 =
    QStringLiteral("ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!");
// Number 0022 is skipped among the constants because its text carries an order and a weight, so
// the function ERROR_0022 builds it on demand.
const QString ERROR_0023 = QStringLiteral("ERROR_0023: Não leitura de pré-etiqueta na Aplipack");
const QString ERROR_9992 = QStringLiteral("ERROR_9992: Erro na impressão da etiqueta testeira");
const QString ERROR_9993 =
    QStringLiteral("ERROR_9993: Erro ao montar estrutura de leitura: Quantidade de tag's divergente");
const QString ERROR_9994 =
    QStringLiteral("ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros");
const QString ERROR_9995 =
    QStringLiteral("ERROR_9995: Tag referente ao servidor divergente ou não parametrizada");
const QString ERROR_9996 =
    QStringLiteral("ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada");
const QString ERROR_9997 =
    QStringLiteral("ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada");
const QString ERROR_9998 =
    QStringLiteral("ERROR_9998: Tag referente a confirmação de leitura divergente ou não parametrizada");
const QString ERROR_9999 = QStringLiteral("ERROR_9999: Erro geral");

// The head stays in front of the variable parts, so CodigoDaMensagem reads 22 whatever the order
// or weight. The pattern shows two decimals and groups thousands.
QString ERROR_0022(const QString& ordem, double faltaPesarKg)
{
    return QStringLiteral("ERROR_0022: Operação não permitida! A O.P ( ") + ordem +
           QStringLiteral(" ), falta pesar ") + FormatFloat(QStringLiteral("#,##0.00"), faltaPesarKg) +
           QStringLiteral(" Kg, é necessário concluir a mesma!");
}

QStringList TodosOsTextos()
{
    // The order follows the code numbers, not the declarations. ERROR_0022 is called with an empty
    // order and 0 kg, so its entry does not equal a logged text that names a real order.
    return {ERROR_0001,        ERROR_0002, ERROR_0003, ERROR_0004, ERROR_0005, ERROR_0006, ERROR_0007,
            ERROR_0008,        ERROR_0009, ERROR_0010, ERROR_0011, ERROR_0012, ERROR_0013, ERROR_0014,
            ERROR_0015,        ERROR_0016, ERROR_0017, ERROR_0018, ERROR_0019, ERROR_0020, ERROR_0021,
            ERROR_0022({}, 0), ERROR_0023, ERROR_9992, ERROR_9993, ERROR_9994, ERROR_9995, ERROR_9996,
            ERROR_9997,        ERROR_9998, ERROR_9999};
}

// The trim matters because the digits are taken by position: one leading blank would shift them.
// "ERROR_0005: Código..." has its digits at positions 7 to 10, so "0005" becomes 5. The word may
// stand anywhere in the text, but the number is still read from position 7; if those four
// characters are not a number the result is 0.
int CodigoDaMensagem(const QString& mensagem)
{
    const QString texto = Trim(mensagem);
    if (!texto.contains(QStringLiteral("ERROR")))
        return 0;
    return StrToIntDef(Copy(texto, 7, 4), 0);
}

} // namespace ErrosEstacao
