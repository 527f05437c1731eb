#pragma once

class TQuery;
class TTransacao;
struct TDadosCiclo;

// The thread's queries of the separation-lot step, made once with their statement texts and
// reopened for each box. Q_Aux is the scratch query: its text is replaced here.
struct TConsultasLote
{
    TQuery& Q_Aux;
    TQuery& Q_DestinoOP;
    TQuery& Q_LoteSeparacao;
    TQuery& Q_PreEtiquetaQtdAmostra;
    TQuery& Q_PreEtiqueta;
    TQuery& Q_BuscaOPAtiva;
    TQuery& Q_InsereLoteSeparacao;
    TQuery& Q_AlteraPreEtiqueta;
    TTransacao* transacao = nullptr; // begun before the first write; none: each write commits alone
};

// Separation lots of the destinations that ask for them, and their sample boxes.
namespace LoteSeparacao {

// Puts the box (its pre-label FNumeroCaixa) into the current lot of the day for its product or a
// new one, and takes it as a sample when its turn has come. ordemProducao is the box's order.
// Sets vERRO to ERROR_0018, ERROR_0020, ERROR_0021 or an ERROR_0022 text; a box refused by the
// order control changes nothing. Database errors propagate.
void SepararLote(TDadosCiclo& ciclo, TConsultasLote& q, double ordemProducao);

} // namespace LoteSeparacao
