/*
 * Turns a field-list layout into one Oracle SELECT and prints its result. Each field row becomes a
 * column expression whose alias carries the record's ordem; the data SQL is opened first for its
 * column types and parameter values, then wrapped as the subquery under those expressions. On the
 * way out the aliases decide where lines break in the print file, or which columns hold
 * hexadecimal text when the label goes straight to the port. TEstadoEtiqueta carries that choice
 * from MontarCampoLayout() to RenderizarLayoutCampos(), so the fields must be built before the
 * output is chosen.
 */
#include "labels/CampoLayout.h"

#include "database/DatabaseHelpers.h"
#include "database/Exception.h"
#include "database/TQuery.h"
#include "labels/ParametrosLayout.h"
#include "labels/Porta.h"
#include "labels/RegistroCaixa.h"
#include "runtime/DateText.h"
#include "runtime/DelphiStrings.h"
#include "runtime/FloatText.h"
#include "runtime/PastaPrivada.h"
#include "runtime/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLayout, "labels.layout")

namespace {

const QString CR = QStringLiteral("\r");
// Third argument of TO_CHAR for numbers, with the parenthesis that closes the call. It asks for a
// decimal comma and a dot between groups whatever the session uses: 1234.5 under the mask 9G990D00
// comes out as 1.234,50.
const QString Nls = QStringLiteral(", 'NLS_NUMERIC_CHARACTERS='',.''')");
// Counts the stamped names tried after the plain one, so CriarArquivoImpressao() tries at most 12
// names.
const int RenomeacoesArquivo = 11;

// Doubling the quotes keeps an apostrophe inside the literal: D'OESTE becomes 'D''OESTE'. The
// replace works on a copy, so the caller's text stays as it was.
QString literalSql(const QString& texto)
{
    return u'\'' + QString(texto).replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool numerico(TFieldType tipo)
{
    switch (tipo) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
        return true;
    default:
        return false;
    }
}

bool texto(TFieldType tipo)
{
    return tipo == ftString || tipo == ftMemo;
}

// Trimming wins over padding when both are asked for. With conteudo KG, tamanho 5 and
// ordemRegistro 2, a fixed record gives RPAD('KG', 5) AS X2; RPAD also cuts a constant longer than
// its size.
QString expressaoConstante(const TCampoLayout& campo)
{
    const QString kq = literalSql(campo.conteudo);
    const QString nome = QStringLiteral(" AS X") + campo.ordemRegistro;
    const bool elimina = campo.eliminaEspacoVazio == 1;
    if (campo.fixo == 1 && !elimina)
        return QStringLiteral(" RPAD(") + kq + QStringLiteral(", ") + campo.tamanho + u')' + nome;
    if (elimina)
        return QStringLiteral(" TRIM(") + kq + u')' + nome;
    return kq + nome;
}

QString expressaoColuna(const TCampoLayout& campo, TFieldType tipoColuna)
{
    // The double quotes make Oracle match the name exactly, case included, so conteudo must be
    // spelled as the data SQL exposes the column: in capitals for an unquoted alias.
    const QString cq = u'"' + campo.conteudo + u'"';
    const QString fq = literalSql(campo.formato);
    const QString t = campo.tamanho;
    // The alias is read back after the query: chaveColuna() takes the line from it and
    // textoUnicode() looks for the UNICODE suffix, so a change here must be made there too.
    const QString nome = QStringLiteral(" AS X") + campo.ordemRegistro +
                         (campo.tipo == QLatin1String("U") ? QStringLiteral("UNICODE") : QString());
    const bool fixo = campo.fixo == 1;
    const bool elimina = campo.eliminaEspacoVazio == 1;

    if (numerico(tipoColuna)) {
        const QString toChar = QStringLiteral("TO_CHAR(") + cq + QStringLiteral(", ") + fq + Nls;
        // TO_CHAR leaves room for the sign in front of a number, so the inner TRIM comes before
        // the padding: 12.5 under 990D00 has two leading blanks, and at size 8 becomes 12,50
        // followed by three blanks.
        if (fixo && !elimina)
            return QStringLiteral(" RPAD(TRIM(") + toChar + QStringLiteral("), ") + t + u')' + nome;
        if (fixo)
            return QStringLiteral(" TRIM(") + toChar + u')' + nome;
        if (!elimina)
            return u' ' + toChar + nome;
        return QStringLiteral(" TRIM( ") + toChar + u')' + nome;
    }
    if (tipoColuna == ftDateTime) {
        const QString toChar = QStringLiteral("TO_CHAR(") + cq + QStringLiteral(" , ") + fq + u')';
        if (fixo && !elimina)
            return QStringLiteral(" RPAD(") + toChar + QStringLiteral(", ") + t + u')' + nome;
        if (fixo)
            return QStringLiteral(" TRIM(") + toChar + u')' + nome;
        if (!elimina)
            return u' ' + toChar + nome;
        return QStringLiteral(" TRIM( ") + toChar + u')' + nome;
    }
    if (texto(tipoColuna)) {
        if (fixo && !elimina)
            return QStringLiteral(" RPAD(") + cq + QStringLiteral(", ") + t + u')' + nome;
        if (elimina)
            return QStringLiteral(" TRIM(") + cq + u')' + nome;
        return u' ' + cq + nome;
    }
    return {};
}

// The line (or record) of a label query column: its name up to the first "_".
QString chaveColuna(const QString& nome)
{
    // Fields of one record share the alias X plus ordem, so a suffixed name has to count as the
    // same line: X2 and X2_1 both give X2, while X12 stays apart.
    const qsizetype sublinhado = nome.indexOf(u'_');
    return sublinhado < 0 ? nome : nome.left(sublinhado);
}

void escreverLinha(QFile& arquivo, const QString& caminho, const QString& linha)
{
    // Trim works on the finished line, so padding after the last field does not reach the file.
    // QFile buffers its writes, so a full disk may show only at the close in escreverArquivo().
    if (arquivo.write(ParaWindows1252(Trim(linha)) + "\r\n") < 0)
        throw Exception(caminho + QStringLiteral(": ") + arquivo.errorString());
}

QString mensagemSemDados(double idLayout, const TParams& params)
{
    QString mensagem = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") +
                       FloatToStr(idLayout) + QStringLiteral(") ! Parametros: ");
    for (const TParam& param : params)
        mensagem += param.Name() + QStringLiteral(" = ") + param.AsString() + CR;
    return mensagem + QStringLiteral("Total parametros: ") + QString::number(params.Count());
}

// Writes the rows of the label query to the open print file, one line per record; the buffer
// starts empty on every row so that no line is written twice. False when the file did not close
// cleanly.
bool escreverArquivo(TQuery& rotulo, QFile& arquivo, const QString& caminho)
{
    for (rotulo.First(); !rotulo.Eof(); rotulo.Next()) {
        QString linha;
        // Starting from the first column's own key makes the first comparison equal, so no empty
        // line comes out ahead of the row.
        QString chaveAnterior = chaveColuna(rotulo.Fields(0).FieldName());
        for (int i = 0; i < rotulo.FieldCount(); ++i) {
            const QString chave = chaveColuna(rotulo.Fields(i).FieldName());
            // A change of key ends the line. Columns X1, X1_1 and X2 holding A, B and C write AB
            // here, when X2 is reached, and C after the loop.
            if (chave != chaveAnterior) {
                escreverLinha(arquivo, caminho, linha);
                linha.clear();
            }
            linha += rotulo.Fields(i).AsString();
            chaveAnterior = chave;
        }
        escreverLinha(arquivo, caminho, linha);
    }
    // Closing flushes what is still buffered, so the error is read only afterwards; a label cut
    // short must not count as written.
    arquivo.close();
    if (arquivo.error() == QFileDevice::NoError)
        return true;
    qCWarning(lcLayout).noquote() << caminho << arquivo.errorString();
    return false;
}

// The whole label as one text, every UNICODE column decoded from its hexadecimal UTF-16.
QString textoUnicode(TQuery& rotulo)
{
    QString texto;
    for (rotulo.First(); !rotulo.Eof(); rotulo.Next()) {
        for (int i = 0; i < rotulo.FieldCount(); ++i) {
            const TField& campo = rotulo.Fields(i);
            // Nothing separates fields, records or rows in this text, so line breaks have to be in
            // the data itself.
            if (campo.FieldName().contains(QLatin1String("UNICODE")))
                texto += HexParaUnicode(ParaWindows1252(campo.AsString()));
            else
                texto += campo.AsString();
        }
    }
    return texto;
}

// The box's fixed SQL when it has one, else the layout's.
QString sqlDados(const TEtiqueta& etiqueta, TQuery& layout)
{
    const QString fixa = Trim(etiqueta.sqlFixaImpressao);
    return fixa.isEmpty() ? layout.FieldByName(QStringLiteral("SQL")).AsString() : fixa;
}

// The fields of the layout in line order, each with its record's ordem and FIXO.
void abrirCampos(TQuery& campos, double idLayoutExp)
{
    // The sort by r.ordem keeps the fields of a record side by side. escreverArquivo() breaks at
    // each change of key, so an order of 1, 2, 1 would give three lines instead of two.
    campos.SQL().Assign({
        QStringLiteral("SELECT /*PRG #8214*/ r.ordem ordem_registro ,"),
        QStringLiteral("       l.ID_LAYOUT_EXP_CAMPO ,"),
        QStringLiteral("       l.ID_LAYOUT_EXP_REGISTRO ,"),
        QStringLiteral("       l.ORDEM ,"),
        QStringLiteral("       l.TIPO ,"),
        QStringLiteral("       l.FORMATO ,"),
        QStringLiteral("       l.TAMANHO ,"),
        QStringLiteral("       l.CONTEUDO ,"),
        QStringLiteral("       l.NOME ,"),
        QStringLiteral("       l.ELIMINA_ESPACO_VAZIO ,"),
        QStringLiteral("       r.FIXO"),
        QStringLiteral("  FROM VORMA_VEN.LAYOUT_EXP_CAMPO l, vorma_ven.layout_exp_registro r"),
        QStringLiteral(" WHERE l.id_layout_exp_registro = r.id_layout_exp_registro"),
        QStringLiteral("   AND r.id_layout_exp = :id_layout_exp"),
        QStringLiteral(" ORDER BY r.ordem, l.ordem"),
    });
    campos.ParamByName(QStringLiteral("id_layout_exp")).AsFloat(idLayoutExp);
    campos.Open();
}

} // namespace

QString ExpressaoCampoLayout(const TCampoLayout& campo, TFieldType tipoColuna)
{
    if (campo.tipo != QLatin1String("V") && campo.tipo != QLatin1String("U"))
        return expressaoConstante(campo);
    return expressaoColuna(campo, tipoColuna);
}

void MontarCampoLayout(TQuery& campos, TQuery& dados, QString& listaCampos, TEstadoEtiqueta& estado)
{
    TCampoLayout campo;
    campo.tipo = campos.FieldByName(QStringLiteral("TIPO")).AsString();
    campo.formato = campos.FieldByName(QStringLiteral("FORMATO")).AsString();
    campo.tamanho = campos.FieldByName(QStringLiteral("TAMANHO")).AsString();
    campo.conteudo = campos.FieldByName(QStringLiteral("CONTEUDO")).AsString();
    campo.ordemRegistro = campos.FieldByName(QStringLiteral("ORDEM_REGISTRO")).AsString();
    campo.fixo = campos.FieldByName(QStringLiteral("FIXO")).AsInteger();
    campo.eliminaEspacoVazio = campos.FieldByName(QStringLiteral("ELIMINA_ESPACO_VAZIO")).AsInteger();

    TFieldType tipoColuna = ftUnknown;
    if (campo.tipo == QLatin1String("V") || campo.tipo == QLatin1String("U")) {
        // One such field routes the whole label to the port. The flag is set here and not cleared,
        // so estado must arrive with it false for a label meant for a file.
        if (campo.tipo == QLatin1String("U"))
            estado.Impressaodll = true;
        tipoColuna = dados.FieldByName(campo.conteudo).DataType();
    }
    const QString expressao = ExpressaoCampoLayout(campo, tipoColuna);
    // A column of an unsupported type drops out of the label; adding its empty expression would
    // leave a bare comma in the select list.
    if (Trim(expressao).isEmpty())
        return;
    listaCampos +=
        listaCampos.isEmpty() ? QStringLiteral("SELECT ") + expressao : QStringLiteral(", ") + CR + expressao;
}

QString PastaArquivoImpressao()
{
    const QString usual = QDir::tempPath() + QStringLiteral("/VORMA");
    QString recusa;
    const QString pasta = PastaPrivada(usual, &recusa);
    if (pasta.isEmpty())
        throw Exception(QStringLiteral("Pasta dos arquivos de impressão \"") + usual +
                        QStringLiteral("\" indisponível: ") + recusa);
    return pasta;
}

QString CriarArquivoImpressao(const QString& pasta, const QString& numeroCaixa, QFile& arquivo)
{
    const QString base = pasta + QStringLiteral("/etiqueta_") + numeroCaixa;
    QString nome = base;
    for (int renomeacoes = 0;; ++renomeacoes) {
        // A name that exists, a link included, is never opened: the next name is tried.
        const int descritor = ::open(QFile::encodeName(nome).constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descritor >= 0) {
            // AutoCloseHandle passes the descriptor to arquivo. If this open fails, the descriptor
            // still belongs to this function, which has to close it and remove the file it has
            // just made.
            if (arquivo.open(descritor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
                return nome;
            ::close(descritor);
            QFile::remove(nome);
            throw Exception(nome + QStringLiteral(": ") + arquivo.errorString());
        }
        // Only a taken name is worth another try; a missing folder, for one, would fail the next
        // name as well.
        if (errno != EEXIST)
            throw Exception(nome + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
        if (renomeacoes == RenomeacoesArquivo)
            return {};
        nome = base + FormatDateTime(QStringLiteral("DDMMYY_HH_NN_SS"), Now());
    }
}

bool RenderizarLayoutCampos(const TEtiqueta& etiqueta, const QString& dataBaseNameThread,
                            TEstadoEtiqueta& estado, TQuery& layout, double idLayout, QString& arquivo)
{
    // Cleared first, so that an early failure leaves the caller no stale path to print or delete.
    arquivo.clear();
    try {
        const QString pasta = PastaArquivoImpressao();
        const TField& ativo = layout.FieldByName(QStringLiteral("ATIVO"));
        if (ativo.IsNull() || ativo.AsInteger() == 0) {
            // Told once; the box cannot get this label.
            const QString mensagem = QStringLiteral("O Layout Informado(") + FloatToStr(idLayout) +
                                     QStringLiteral(") encontra-se inativo! Por favor, verifique!");
            ReportarMensagem(estado, mensagem, 20);
            CancelarEtiqueta(etiqueta, dataBaseNameThread, QStringLiteral("03-") + mensagem);
            return false;
        }

        // This first run supplies the column types for MontarCampoLayout() and the bound values
        // that the label query reuses.
        TQuery dados(dataBaseNameThread);
        dados.SQL().SetText(sqlDados(etiqueta, layout));
        AtribuirParametrosPadrao(dados.Params(), TTipoLayout::Campos, etiqueta, estado);
        dados.Open();

        QString listaCampos;
        TQuery campos(dataBaseNameThread);
        abrirCampos(campos, layout.FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsFloat());
        for (campos.First(); !campos.Eof(); campos.Next())
            MontarCampoLayout(campos, dados, listaCampos, estado);

        const QString interna = sqlDados(etiqueta, layout);
        TQuery rotulo(dataBaseNameThread);
        // A layout without fields still needs a valid SELECT, and NULL LINHA keeps the check for
        // rows working.
        rotulo.SQL().SetText(listaCampos.isEmpty()
                                 ? QStringLiteral("SELECT NULL LINHA FROM (") + interna + u')'
                                 : listaCampos + QStringLiteral("   FROM (") + interna + u')');
        // The data SQL is repeated inside the label query with the same placeholders, so it takes
        // the values already bound to dados.
        rotulo.Params().AssignValues(dados.Params());
        rotulo.Open();

        if (rotulo.IsEmpty()) {
            const QString mensagem = mensagemSemDados(idLayout, dados.Params());
            estado.mensagemSincronizada = mensagem;
            estado.tamanhoFonteMsg = 20;
            estado.disparaSomErro = true;
            CancelarEtiqueta(etiqueta, dataBaseNameThread, QStringLiteral("02-") + mensagem);
            ExibirMensagem(estado);
            return false;
        }

        if (!estado.Impressaodll) {
            // Made only now, so that no failure before leaves an empty print file behind.
            QFile saida;
            // The path is set before the first line is written, so the caller can still delete the
            // file when writing fails.
            arquivo = CriarArquivoImpressao(pasta, etiqueta.numeroCaixa, saida);
            if (arquivo.isEmpty())
                throw Exception(QStringLiteral("Arquivo de impressão \"") + pasta +
                                QStringLiteral("/etiqueta_") + etiqueta.numeroCaixa +
                                QStringLiteral("\" já existe!"));
            return escreverArquivo(rotulo, saida, arquivo);
        }
        // A port failure stops at this inner handler: it is logged and returned as false, without
        // the message and box cancel of the outer one.
        try {
            ImprimirPorta(textoUnicode(rotulo), etiqueta.portaImpressora);
        } catch (const std::exception& falha) {
            qCWarning(lcLayout).noquote() << MensagemFalha(falha);
            return false;
        }
        return true;
    } catch (const std::exception& falha) {
        // The message takes the id and description from the layout row, so layout must still be
        // open at this point.
        const QString mensagem =
            QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !") + CR +
            layout.FieldByName(QStringLiteral("ID_LAYOUT_EXP")).AsString() + QStringLiteral(" - ") +
            layout.FieldByName(QStringLiteral("DESCRICAO")).AsString() + u'!' + CR + CR +
            MensagemFalha(falha);
        ReportarMensagem(estado, mensagem, 9);
        CancelarEtiqueta(etiqueta, dataBaseNameThread, QStringLiteral("03-") + mensagem);
        return false;
    }
}
