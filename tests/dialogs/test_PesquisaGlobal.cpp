/*
 * Runs the search dialogs on small lists made by select statements, with callbacks that play the
 * operator. The presenter calls the form inspector while Open is in progress; the callback
 * searches, sorts or ticks through the form's own controls and keeps what it sees in local
 * variables, which are checked after Open returns. Two tests stand apart: one checks the search
 * condition without a form, the other the creation and release of the shared dialogs.
 */
#include "dialogs/C_PesquisaGlobais.h"
#include "dialogs/C_PesquisaGlobal.h"
#include "dialogs/C_PesquisaGlobal2.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/C_PesquisaGlobal5Report.h"
#include "dialogs/C_PesquisaGlobalModel.h"
#include "dialogs/TDBGrid.h"
#include "tests/dialogs/DialogsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {

// Four people, one of them with a quote in the name; ATIVO 1 for the first two.
const QString pessoas = QStringLiteral("select 1 CODIGO, 'ANA' NOME, 1 ATIVO from dual union all "
                                       "select 2 CODIGO, 'O''BRIEN' NOME, 1 ATIVO from dual union all "
                                       "select 3 CODIGO, 'BRUNO' NOME, 0 ATIVO from dual union all "
                                       "select 4 CODIGO, 'CARLA' NOME, 0 ATIVO from dual");

// Has no ATIVO column. SEL comes first and is the column that the multi-select test ticks, yet a
// ResultField of 2 still means NOME, so SEL is not counted in field numbers.
const QString pessoasSemAtivo = QStringLiteral("select 0 SEL, 1 CODIGO, 'ANA' NOME from dual union all "
                                               "select 0 SEL, 2 CODIGO, 'BRUNO' NOME from dual union all "
                                               "select 0 SEL, 3 CODIGO, 'CARLA' NOME from dual");

// Gives the texts in the order of the model's rows, which lets the tests check sorting too. The
// name has to be spelled as in NomesCampos, since indexOf gives -1 for an unknown one.
QStringList coluna(const TPesquisaTableModel& modelo, const QString& nome)
{
    QStringList textos;
    const int c = modelo.NomesCampos().indexOf(nome);
    for (int linha = 0; linha < modelo.rowCount(); ++linha)
        textos << modelo.Texto(linha, c);
    return textos;
}

void pesquisar(TF_PesquisaBase& form, const QString& campo, const QString& operador, const QString& valor)
{
    // On a combo box that cannot be edited, setCurrentText ignores a text that is not in the list
    // and keeps the old choice, so the field and operator must match the entries exactly.
    form.ComboBox1->setCurrentText(campo);
    form.ComboBox2->setCurrentText(operador);
    form.Word_Search->setText(valor);
    // The signal is sent by hand, so the search runs without the edit having the focus.
    emit form.Word_Search->returnPressed();
}

void clicarTitulo(TF_PesquisaBase& form, const QString& campo)
{
    // The header reports a column number, so the field name is turned into its position in
    // NomesCampos, which must match the order of the grid's columns.
    emit form.DBGrid1->horizontalHeader()->sectionClicked(form.Modelo->NomesCampos().indexOf(campo));
}

using PesquisaGlobal = DialogsFixture;

TEST(Predicado, bindsTheTrimmedValueWithTheOperatorsWildcards)
{
    struct Caso
    {
        QString operador, texto, valor;
    };
    // The wildcards belong to the bound value and not to the SQL text, so the text is the same for
    // the three LIKE operators. The blanks around a'b are trimmed first, since %  a'b % would find
    // nothing useful, and the quote is not doubled because the value is bound.
    const Caso casos[] = {
        {QStringLiteral("Contendo"), QStringLiteral("LIKE :VALOR_PESQUISA "), QStringLiteral("%a'b%")},
        {QStringLiteral("Iniciado"), QStringLiteral("LIKE :VALOR_PESQUISA "), QStringLiteral("a'b%")},
        {QStringLiteral("Finalizado"), QStringLiteral("LIKE :VALOR_PESQUISA "), QStringLiteral("%a'b")},
        {QStringLiteral("<="), QStringLiteral("<= :VALOR_PESQUISA "), QStringLiteral("a'b")},
        {QStringLiteral("<>"), QStringLiteral("<> :VALOR_PESQUISA "), QStringLiteral("a'b")},
    };
    for (const Caso& caso : casos) {
        const TPredicado predicado = Predicado(caso.operador, QStringLiteral("  a'b "));
        EXPECT_EQ(predicado.texto, caso.texto) << caso.operador.toStdString();
        EXPECT_EQ(predicado.valor, caso.valor) << caso.operador.toStdString();
    }
}

TEST_F(PesquisaGlobal, aQuoteInTheValueIsSearchedForAndTheOneRowFoundIsAccepted)
{
    TF_PesquisaGlobal5 form;
    QString statement;
    // A cancelled dialog would give no code, so the 2 below shows that the search itself accepted
    // its single row.
    presenter->setAnswer(MessageRequest::Cancel);
    presenter->setFormInspector([&](QDialog&) {
        // A failed ASSERT in here leaves the callback but not the test. Four rows at this point
        // mean that the list was too long to be accepted on opening.
        ASSERT_EQ(form.Modelo->rowCount(), 4);
        pesquisar(form, QStringLiteral("NOME"), QStringLiteral("Contendo"), QStringLiteral("o'b"));
        statement = form.Query.SQL().Text();
    });
    const QVariant codigo = form.Open(pessoas, 1, 1, 1, pgWordSearch, QString());
    EXPECT_EQ(codigo.toInt(), 2);
    // The typed value must be bound and never appear in the statement. The list's own literal does
    // not disturb the check, because it is written O''BRIEN with two quotes and so does not
    // contain O'B.
    EXPECT_FALSE(statement.contains(QLatin1String("O'B"), Qt::CaseInsensitive)) << statement.toStdString();
    EXPECT_TRUE(presenter->messages().empty());
}

TEST_F(PesquisaGlobal, aSecondSearchReplacesTheFirstAndATitleOrderSurvives)
{
    TF_PesquisaGlobal2 form;
    QStringList primeira, segunda;
    QStringList linhas;
    presenter->setFormInspector([&](QDialog&) {
        // Sorting comes before the searches, so the order has to be carried over into each new
        // statement. Unsorted, the rows would come as O'BRIEN, BRUNO, CARLA.
        clicarTitulo(form, QStringLiteral("NOME"));
        // Finds BRUNO and CARLA from a lower-case b, so the comparison ignores case.
        pesquisar(form, QStringLiteral("NOME"), QStringLiteral(">"), QStringLiteral("b"));
        primeira = coluna(*form.Modelo, QStringLiteral("NOME"));
        pesquisar(form, QStringLiteral("NOME"), QStringLiteral("Contendo"), QStringLiteral("r"));
        segunda = coluna(*form.Modelo, QStringLiteral("NOME"));
        linhas = form.Query.SQL().Lines();
    });
    form.Open(pessoas, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(primeira,
              (QStringList{QStringLiteral("BRUNO"), QStringLiteral("CARLA"), QStringLiteral("O'BRIEN")}));
    EXPECT_EQ(segunda,
              (QStringList{QStringLiteral("BRUNO"), QStringLiteral("CARLA"), QStringLiteral("O'BRIEN")}));
    // Both searches find the same three names, so the rows cannot tell a replaced condition from
    // an added one. Exactly one WHERE line does.
    EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                            [](const QString& l) { return l.startsWith(QLatin1String("WHERE ")); }),
              1);
    EXPECT_EQ(linhas.last(), QStringLiteral("ORDER BY \"NOME\""));
}

TEST_F(PesquisaGlobal, theActiveFilterRefusesASearchWithBothBoxesUnchecked)
{
    TF_PesquisaGlobal5Report form;
    bool filtroVisivel = false;
    QStringList antes, depois, inativos;
    presenter->setAnswer(MessageRequest::Cancel);
    presenter->setFormInspector([&](QDialog&) {
        // isHidden tells whether the panel itself was hidden, so it works even if the form is not
        // on the screen, where isVisible would be false.
        filtroVisivel = !form.pnlAtivo->isHidden();
        antes = coluna(*form.Modelo, QStringLiteral("NOME"));
        // setChecked sends no clicked signal. The signal on the next line is therefore the moment
        // when the form sees both boxes unchecked.
        form.chkAtivos->setChecked(false);
        emit form.chkInativos->clicked(false);
        depois = coluna(*form.Modelo, QStringLiteral("NOME"));
        // click() also checks the box, so this search has the inactive rows alone and is accepted.
        form.chkInativos->click();
        inativos = coluna(*form.Modelo, QStringLiteral("NOME"));
    });
    form.parametrosPesquisa.Sql = pessoas;
    form.parametrosPesquisa.DefaultField = 2;
    // No value means cancelled. It is not the same as an empty list, which multi-select returns
    // when nothing is ticked.
    EXPECT_FALSE(form.Open().has_value());
    EXPECT_TRUE(filtroVisivel);
    EXPECT_EQ(antes, (QStringList{QStringLiteral("ANA"), QStringLiteral("O'BRIEN")}));
    // A refused search leaves the earlier rows in place instead of emptying the grid.
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(inativos, (QStringList{QStringLiteral("BRUNO"), QStringLiteral("CARLA")}));
    ASSERT_EQ(presenter->messages().size(), 1u);
    EXPECT_EQ(presenter->messages().front().request.text,
              QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_TRUE(form.parametrosPesquisa.nomeCampoAtivo.isEmpty()) << "parameters are reset";
}

TEST_F(PesquisaGlobal, aOneRowListIsAcceptedWithoutShowingTheWindow)
{
    TF_PesquisaGlobal5Report form;
    // If the window were shown, this answer would cancel it, so ZE can only come from the
    // automatic acceptance.
    presenter->setAnswer(MessageRequest::Cancel);
    form.parametrosPesquisa.Sql = QStringLiteral("select 7 CODIGO, 'ZE' NOME from dual");
    form.parametrosPesquisa.ResultField = 2;
    EXPECT_EQ(form.Open(), QStringList{QStringLiteral("ZE")});
    EXPECT_TRUE(presenter->shownForms().empty());
}

TEST_F(PesquisaGlobal, multiSelectReturnsTheTickedRowsAndAnEmptyListWhenNoneIs)
{
    TF_PesquisaGlobal5Report form;
    // Open resets its parameters, so they are filled in again for each call. The inspector holds a
    // reference to marcar, which lives until this call ends; the next call replaces the inspector
    // before a form can use it again.
    const auto abrir = [&](std::function<void()> marcar) {
        presenter->setFormInspector([&](QDialog&) { marcar(); });
        form.parametrosPesquisa.Sql = pessoasSemAtivo;
        form.parametrosPesquisa.utilizaMultiplasSelecao = true;
        form.parametrosPesquisa.ResultField = 2;
        form.parametrosPesquisa.DefaultField = 2;
        return form.Open();
    };
    EXPECT_EQ(abrir([] {}), QStringList());
    EXPECT_EQ(abrir([&] {
                  form.SelecionarTodos();
                  // Rows count from 0, so this unticks BRUNO and leaves ANA and CARLA.
                  form.Modelo->setData(form.Modelo->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
              }),
              (QStringList{QStringLiteral("ANA"), QStringLiteral("CARLA")}));
    // Inverting gives all three rows, so the ticks of the call before are gone; with ANA and CARLA
    // still ticked the result would be BRUNO alone.
    EXPECT_EQ(abrir([&] { form.InverterSelecao(); }),
              (QStringList{QStringLiteral("ANA"), QStringLiteral("BRUNO"), QStringLiteral("CARLA")}));
}

TEST_F(PesquisaGlobal, titleClicksOfTheOldestDialogToggleAscendingAndDescending)
{
    TF_PesquisaGlobal form;
    form.Query.SQL().Add(QStringLiteral("select * from (") + pessoas + QStringLiteral(") P"));
    // This dialog gets a ready statement with its own parameter, where the other dialogs are
    // handed a plain list and add the condition themselves.
    form.Query.SQL().Add(QStringLiteral("where NOME like :WordSearch"));
    form.WordSearch = true;
    form.ResultField = 1;
    QStringList primeiros;
    presenter->setFormInspector([&](QDialog&) {
        form.RadioButton3->setChecked(true);
        form.Word_Search->setText(QStringLiteral("a"));
        form.BotaoPesquisa->click();
        // Three clicks show that the order only switches between two states: the third is
        // ascending again and not unsorted.
        for (int i = 0; i < 3; ++i) {
            clicarTitulo(form, QStringLiteral("NOME"));
            primeiros << coluna(*form.Modelo, QStringLiteral("NOME")).join(u',');
        }
    });
    // After the last click ANA is the first row, and its CODIGO is 1. Field numbers start at 1
    // here, and GetResults still reads the accepted row after Open has returned.
    EXPECT_EQ(form.Open().toInt(), 1);
    EXPECT_EQ(primeiros, (QStringList{QStringLiteral("ANA,CARLA"), QStringLiteral("CARLA,ANA"),
                                      QStringLiteral("ANA,CARLA")}));
    EXPECT_EQ(form.GetResults(2).toString(), QStringLiteral("ANA"));
}

TEST(PesquisasGlobais, areCreatedOnceAndFreedInTheirOrder)
{
    CriarPesquisasGlobais();
    const std::vector<QDialog*> dialogos{F_PesquisaGlobal(), F_PesquisaGlobal2(), F_PesquisaGlobal5(),
                                         F_PesquisaGlobal5Report()};
    // The second call must keep the existing dialogs, which the unchanged pointer confirms.
    CriarPesquisasGlobais();
    EXPECT_EQ(F_PesquisaGlobal5Report(), dialogos.back());
    QStringList liberados;
    for (QDialog* dialogo : dialogos) {
        ASSERT_NE(dialogo, nullptr);
        // The name is copied when connecting, because destroyed is sent while the object is
        // already being taken apart. The list is held by reference and must outlive the release
        // below.
        QObject::connect(dialogo, &QObject::destroyed,
                         [&liberados, nome = dialogo->objectName()] { liberados << nome; });
    }
    LiberarPesquisasGlobais();
    EXPECT_EQ(liberados,
              (QStringList{QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                           QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_PesquisaGlobal5Report")}));
    // The accessors go back to null after the release, so a later caller does not get a pointer to
    // a freed dialog.
    EXPECT_EQ(F_PesquisaGlobal(), nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report(), nullptr);
}

} // namespace
