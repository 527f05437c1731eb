#pragma once

#include "database/FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// One named, typed value for the bind parameters of a label layout's SQL.
struct TParametrosEtiqueta
{
    QString nome;                     // as written after the colon; matched ignoring case
    QVariant valor;                   // invalid: Null
    TFieldType tipoDados = ftUnknown; // the type it is bound with
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// The parameter values of a label, owned by the list; and the template layout printer that binds
// them.
class TParametrosEtiquetaList
{
public:
    TParametrosEtiquetaList() = default;
    ~TParametrosEtiquetaList();

    TParametrosEtiquetaList(const TParametrosEtiquetaList&) = delete;
    TParametrosEtiquetaList& operator=(const TParametrosEtiquetaList&) = delete;

    // Takes ownership of the entry; returns its index.
    int Add(PParametrosEtiqueta Value);
    int Add(const QString& nome, const QVariant& valor, TFieldType tipoDados);

    PParametrosEtiqueta Get(int Index) const;
    // The first entry whose name equals ParamName ignoring case; nullptr when there is none.
    PParametrosEtiqueta GetParam(const QString& ParamName) const;
    PParametrosEtiqueta Items(int Index) const { return Get(Index); }
    PParametrosEtiqueta Params(const QString& ParamName) const { return GetParam(ParamName); }
    int Count() const { return static_cast<int>(entries.size()); }
    void Clear();

    // Prints template layout IdLayout: one label per row of its SQL (or of SqlAlternativo when
    // given), in the template of the printer's resolution (Resolucao when given, else the
    // station's), sent to Porta. Returns true; every failure throws Exception with the operator
    // text, database errors pass unchanged.
    bool ImprimirEtiquetaZPL(const QString& Porta, const QString& SqlAlternativo, const QString& Resolucao,
                             double IdLayout);

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> entries;
};

// The template filled from one row: "<<COLUMN>>" with the column's text, "<<UNICODE COLUMN>>"
// with the column's hexadecimal UTF-16 decoded. A placeholder is found with its exact case and
// then replaced in any case.
QString PreencherLayoutZPL(const QString& layout, const QStringList& colunas, const QStringList& valores);
