#pragma once

#include <QString>

// The tokens of the conveyors' protocols, one constant each.
namespace ProtocoloEsteira {

// Torfresma: the reply to a produced box, and the prefix of the reply to a refused one.
extern const QString RespostaOk;
extern const QString PrefixoErro;
// Aplipack: the server read no pre-label.
extern const QString NaoLido;
// Asuan: the PLC's ready item, raised to ask for the next box and lowered once it is taken.
extern const QString PlcPedeCaixa;
extern const QString PlcCaixaTomada;

} // namespace ProtocoloEsteira
