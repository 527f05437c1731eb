/*
 * Defines the fixed protocol texts, among them the two LinkPLC writes and the one MessageFramer
 * searches for.
 */
#include "station/ProtocoloEsteira.h"

namespace ProtocoloEsteira {

const QString RespostaOk = QStringLiteral("200: Transação OK");
const QString PrefixoErro = QStringLiteral("400: ");
const QString NaoLido = QStringLiteral("NO LEIDO");
const QString PlcPedeCaixa = QStringLiteral("1");
const QString PlcCaixaTomada = QStringLiteral("0");

} // namespace ProtocoloEsteira
