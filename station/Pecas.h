#pragma once

class TQuery;
struct TDadosCiclo;

// Piece checks of the box: the order item's limits and the pieces the raw material that
// entered the order can still yield. Each sets vERRO when the box is refused.
namespace Pecas {

// ERROR_0011 when FPecas is not at least peca_minima, else ERROR_0012 above peca_maxima.
void VerificarLimites(TDadosCiclo& ciclo);

// Only for a product code and when utilizaControlePC: reopens validarEtiqueta (holding
// Q_ValidarEtiqueta) for the product and the item; ERROR_0017 when FPecas is not at most
// QUANTIDADE_PC_RESTANTE. Database errors propagate.
void VerificarRestantes(TDadosCiclo& ciclo, TQuery& validarEtiqueta, double idItemTabelaPcp);

} // namespace Pecas
