/*
 * Prints ZPL labels from templates kept in the database. A caller loads named values into the
 * list; ImprimirEtiquetaZPL then reads the layout's SQL and its template for the printer's
 * resolution, binds the SQL's parameters from the list by name, runs it and sends one filled
 * template per row to the port. PreencherLayoutZPL does the filling and uses nothing of the list.
 * Problems with the layout, the resolution or the parameters are thrown before the first label
 * goes out; a failure in the row loop comes after the earlier rows were sent.
 */
#include "labels/U_EtiquetaZPL.h"

#include "database/DatabaseHelpers.h"
#include "database/Exception.h"
#include "database/TQuery.h"
#include "labels/Porta.h"
#include "labels/TTextoMarcadores.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"

namespace {

const QString baseDados = QStringLiteral("Data_Base");

// "1" 203 dpi, "2" 300 dpi, "3" 600 dpi.
QString codigoResolucaoEstacao()
{
    TQuery query(baseDados);
    query.SQL().Add(QStringLiteral(" select B.RESOLUCAO_IMPRESSORA_ZEBRA "));
    query.SQL().Add(QStringLiteral("   from vorma_pcp.parametro_balanca b "));
    query.SQL().Add(QStringLiteral("  where b.codigo_empresa = :codigo_empresa "));
    query.SQL().Add(QStringLiteral("    and b.estacao = :estacao "));
    TParam& empresa = query.ParamByName(QStringLiteral("codigo_empresa"));
    empresa.DataType(ftInteger);
    empresa.Value(RetornaEmpresa());
    query.ParamByName(QStringLiteral("estacao")).AsString(RetornaNomeEstacao());
    query.Open();
    // A station without a row counts as 203 dpi. A value found in the row is returned as it
    // stands, and ImprimirEtiquetaZPL refuses it when it is no known code.
    if (query.IsEmpty())
        return QStringLiteral("1");
    return query.Fields(0).AsString();
}

// Text of a value for an error message. If TParam cannot convert it, QVariant's own text is used,
// so that the message about the bad parameter still gets built.
QString textoValor(const QVariant& valor)
{
    try {
        TParam texto;
        texto.Value(valor);
        return texto.AsString();
    } catch (...) {
        return valor.toString();
    }
}

} // namespace

TParametrosEtiquetaList::~TParametrosEtiquetaList() = default;

// Value must come from new and belong to nobody else, since the unique_ptr deletes it. It must not
// be null: GetParam reads the name of each entry it passes.
int TParametrosEtiquetaList::Add(PParametrosEtiqueta Value)
{
    entries.emplace_back(Value);
    return Count() - 1;
}

// Nothing is checked here: a value that does not fit tipoDados shows up only when
// ImprimirEtiquetaZPL binds it.
int TParametrosEtiquetaList::Add(const QString& nome, const QVariant& valor, TFieldType tipoDados)
{
    return Add(new TParametrosEtiqueta{nome, valor, tipoDados});
}

// An index outside the list, negative ones included, makes at() throw std::out_of_range. The entry
// stays owned by the list, so the pointer is good only until Clear or the list's end.
PParametrosEtiqueta TParametrosEtiquetaList::Get(int Index) const
{
    return entries.at(static_cast<size_t>(Index)).get();
}

// Searches in the order of insertion, so of two entries with the same name the later one stays
// hidden from the binding.
PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& ParamName) const
{
    const QString procurado = AnsiUpperCase(ParamName);
    for (const auto& entry : entries)
        if (AnsiUpperCase(entry->nome) == procurado)
            return entry.get();
    return nullptr;
}

void TParametrosEtiquetaList::Clear()
{
    entries.clear();
}

// Columns are filled in order on the same text, so a value holding the placeholder of a later
// column is expanded too. With A = "<<B>>" and B = "7", "^FD<<A>>^FS" becomes "^FD<<B>>^FS" and
// then "^FD7^FS".
QString PreencherLayoutZPL(const QString& layout, const QStringList& colunas, const QStringList& valores)
{
    TTextoMarcadores texto(layout);
    QString marcador;
    // The view returned points into marcador, which the next call overwrites. The replacements
    // below rely on marcador still holding the placeholder just looked for.
    auto montar = [&marcador](QStringView prefixo, const QString& coluna) -> QStringView {
        marcador.resize(0);
        marcador.append(prefixo).append(coluna).append(u">>");
        return marcador;
    };
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        // value(i) gives an empty string when valores is shorter than colunas, so the placeholder
        // is erased instead of an index being overrun.
        const QString& valor = valores.value(i);
        // Found with the exact case, then replaced in any case.
        if (texto.Contem(montar(u"<<", colunas[i])))
            texto.Substituir(marcador, valor);
        // Decoded only for a template that asks for it.
        if (texto.Contem(montar(u"<<UNICODE ", colunas[i])))
            texto.Substituir(marcador, HexParaUnicode(valor.toLocal8Bit()));
    }
    return texto.Texto();
}

bool TParametrosEtiquetaList::ImprimirEtiquetaZPL(const QString& Porta, const QString& SqlAlternativo,
                                                  const QString& Resolucao, double IdLayout)
{
    const QString id = FloatToStr(IdLayout);
    const QString codigo = Resolucao.isEmpty() ? codigoResolucaoEstacao() : Resolucao;

    QString sql;
    QString layout;
    {
        // The block ends this query before the label query is made; only sql and layout outlive
        // it.
        TQuery query(baseDados);
        query.SQL().Add(QStringLiteral(
            "SELECT L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi "));
        query.SQL().Add(QStringLiteral("  FROM VORMA_VEN.LAYOUT_EXP L "));
        query.SQL().Add(QStringLiteral(" WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP "));
        query.SQL().Add(QStringLiteral("   AND L.NOVO_LAYOUT = 1 "));
        query.ParamByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat(IdLayout);
        query.Open();
        if (query.IsEmpty())
            throw Exception(QStringLiteral("Layout Etiqueta (") + id +
                            QStringLiteral(") não localizado. Por favor verifique."));

        sql = query.FieldByName(QStringLiteral("SQL")).AsString();
        // The layout must have its own SQL even when SqlAlternativo is going to replace it.
        if (Trim(sql).isEmpty())
            throw Exception(QStringLiteral("O campo Comando SQL do Layout Etiqueta (") + id +
                            QStringLiteral(") está vazio. Por favor verifique."));

        struct Modelo
        {
            const char* codigo;
            const char* coluna;
            const char* resolucao;
        };
        // Only the column of the chosen code has to be filled: code "2" reads
        // LAYOUT_ETIQUETA_300dpi and does not look at the other two.
        static const Modelo modelos[] = {{"1", "LAYOUT_ETIQUETA", "203 dpi"},
                                         {"2", "LAYOUT_ETIQUETA_300dpi", "300 dpi"},
                                         {"3", "LAYOUT_ETIQUETA_600dpi", "600 dpi"}};
        const Modelo* modelo = nullptr;
        for (const Modelo& candidato : modelos)
            if (codigo == QLatin1String(candidato.codigo))
                modelo = &candidato;
        // Any other code would fill no template and print nothing while reporting the label as
        // printed, so the station's setting is refused instead.
        if (!modelo)
            throw Exception(QStringLiteral("Resolução da impressora Zebra (") + codigo +
                            QStringLiteral(") inválida para o Layout Etiqueta (") + id +
                            QStringLiteral("). Por favor verifique."));
        layout = query.FieldByName(QLatin1String(modelo->coluna)).AsString();
        if (Trim(layout).isEmpty())
            throw Exception(QStringLiteral("O campo Código ZPL ") + QLatin1String(modelo->resolucao) +
                            QStringLiteral(" do Layout Etiqueta (") + id +
                            QStringLiteral(") está vazio. Por favor verifique."));
    }
    if (!SqlAlternativo.isEmpty())
        sql = SqlAlternativo;

    TQuery dados(baseDados);
    dados.SQL().SetText(sql);
    TParams& params = dados.Params();
    // Every name is checked before the first is bound, so the next loop can dereference GetParam
    // without a test. Entries the SQL does not mention are ignored.
    for (const TParam& param : params)
        if (!GetParam(param.Name()))
            throw Exception(QStringLiteral("Parâmetro (") + param.Name() +
                            QStringLiteral(") informado no SQL do Layout de Etiqueta (") + id +
                            QStringLiteral(") não previsto na Rotina de Impressão"));
    for (TParam& param : params) {
        const TParametrosEtiqueta& entrada = *GetParam(param.Name());
        try {
            param.DataType(entrada.tipoDados);
            param.Value(entrada.valor);
        } catch (...) {
            throw Exception(QStringLiteral("Atenção Problemas no parâmetro ") + param.Name() +
                            QStringLiteral(" com valor ") + textoValor(entrada.valor) +
                            QStringLiteral(" e tipo de dados ") + QString::number(entrada.tipoDados));
        }
    }
    dados.Open();

    // Placeholders follow the names the result reports, so an alias in the SELECT decides what the
    // template must write.
    QStringList colunas;
    for (int i = 0; i < dados.FieldCount(); ++i)
        colunas.append(dados.Fields(i).FieldName());
    for (dados.First(); !dados.Eof(); dados.Next()) {
        QStringList valores;
        for (int i = 0; i < dados.FieldCount(); ++i)
            valores.append(dados.Fields(i).AsString());
        // When printing a row throws, its date is not recorded and the remaining rows are not
        // printed.
        ImprimirPorta(PreencherLayoutZPL(layout, colunas, valores), Porta);
        SetarDataUtilizacaoLayout(baseDados, IdLayout);
    }
    // Also reached when the SQL returned no rows and nothing was printed.
    return true;
}
