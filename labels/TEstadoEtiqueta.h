#pragma once

#include <QString>
#include <exception>

// The label job's own state next to its record: what the current label's steps decided and the
// next operator message.
struct TEstadoEtiqueta
{
    bool validouEtq = false;       // the label passed validation; later steps run only while set
    bool etiquetaImpressa = false; // the last layout printed succeeded
    bool Impressaodll = false;     // the field-list layout being printed goes straight to the port
    QString mensagemSincronizada;
    int tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    int quantidadeEtiquetasInternas = 0;
};

// Ends the job's run without a further message: the step that raises it has already told the
// operator (or had nothing to tell).
class EAbortEtiqueta : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Tells the operator mensagemSincronizada with the state's size and sound (LabelMessages.h: the
// station shows it in its standard message box and the job waits for the Ok).
void ExibirMensagem(const TEstadoEtiqueta& estado);

// A label reached its printer, or the station starts: a printer outage under way is over, and the
// next one is told again.
void EncerrarQuedaImpressora();

// Puts the text, size and error sound in the state and shows it.
void ReportarMensagem(TEstadoEtiqueta& estado, const QString& texto, int tamanhoFonte);

// A printer port that cannot be reached is one event: reported as ReportarMensagem does the first
// time, and only logged for the labels after it with the same text, until a label prints again.
void ReportarFalhaImpressora(TEstadoEtiqueta& estado, const QString& texto, int tamanhoFonte);

// The text of a failure, as the operator sees it.
QString MensagemFalha(const std::exception& falha);
