#pragma once

#include "database/FieldType.h"
#include "labels/TEstadoEtiqueta.h"
#include "labels/TEtiqueta.h"

#include <QString>
#include <QVariant>

class QFile;
class TQuery;

// One field of a field-list layout (VORMA_VEN.LAYOUT_EXP_CAMPO with its record's ordem and FIXO).
struct TCampoLayout
{
    QString tipo;     // "V" a column of the data SQL, "U" a column of hex-encoded UTF-16, else a constant
    QString formato;  // TO_CHAR mask of numbers and dates
    QString tamanho;  // width in fixed-width records, as text
    QString conteudo; // the column name, or the constant text
    QString ordemRegistro;
    int fixo = 0;               // 1: the record pads every field to its size
    int eliminaEspacoVazio = 0; // 1: blanks trimmed, no padding
};

// The column expression of the field, named "X" + the record's ordem (+ "UNICODE" for type "U").
// tipoColuna is the data type of the data query's column named by a "V" or "U" field; types other
// than numbers, date-times and texts give no expression (an empty text).
QString ExpressaoCampoLayout(const TCampoLayout& campo, TFieldType tipoColuna);

// Adds the expression of the field row at the current row of `campos` to the select list being
// built (the first one after "SELECT ", the others after ", " and CR). The column type comes from
// the open data query `dados`; a field naming a column it lacks fails with the data-access
// layer's message. A type "U" field sets estado.Impressaodll.
void MontarCampoLayout(TQuery& campos, TQuery& dados, QString& listaCampos, TEstadoEtiqueta& estado);

// The folder of the print files: the system's temporary folder + "/VORMA", made (0700) when
// missing. Only a real folder of this user that nobody else may enter is used; otherwise (a link,
// another user's folder, wider permissions) a fresh private folder "VORMA-XXXXXX" beside it serves
// the process. Throws Exception when neither can be had.
QString PastaArquivoImpressao();

// Creates the box's print file in `pasta` and opens `arquivo` on it for writing: exclusively,
// never through a link, mode 0600. The name is "etiqueta_" + numeroCaixa, else with the current
// "DDMMYY_HH_NN_SS" appended, tried up to 11 times. Returns the path; empty when every name was
// taken. Throws Exception when the file cannot be made for another reason.
QString CriarArquivoImpressao(const QString& pasta, const QString& numeroCaixa, QFile& arquivo);

// Renders a field-list layout: `layout` is its open VORMA_VEN.LAYOUT_EXP row. Runs the label query
// over the layout's data SQL (or sqlFixaImpressao) and writes its rows as the lines of the print
// file, whose path it leaves in `arquivo` for the caller to print and delete (empty when it made
// none); a layout with a type "U" field goes straight to portaImpressora instead and no file is
// made. Failures are told to the
// operator and cancel the box ("02-" no rows, "03-" any other failure). Returns whether the label
// was rendered (or, for type "U", sent).
bool RenderizarLayoutCampos(const TEtiqueta& etiqueta, const QString& dataBaseNameThread,
                            TEstadoEtiqueta& estado, TQuery& layout, double idLayout, QString& arquivo);
