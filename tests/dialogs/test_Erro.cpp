/*
 * Checks what Translate() makes of an error text. An ordinary error brings up F_Erro with a
 * readable text and keeps the raw one in sMensagemTecnica; one that names CTB_ONLINE in capitals
 * brings up the list of accounting inconsistencies instead and empties its table. The presenter
 * hands each form to an inspector, which copies the contents into fields of the fixture, and the
 * checks read those fields after Translate() has ended.
 */
#include "database/DatabaseError.h"
#include "dialogs/U_Erro.h"
#include "dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "tests/dialogs/DialogsFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <stdexcept>

namespace {

class TranslateTest : public DialogsFixture
{
protected:
    TranslateTest()
    {
        presenter->setFormInspector([this](QDialog& dialog) {
            if (auto* erro = qobject_cast<TF_Erro*>(&dialog))
                shownMemo = erro->Memo1->toPlainText();
        });
    }

    // Comparing the whole list checks both that the right form came up and that no other did.
    QStringList shownFormNames() const
    {
        QStringList names;
        for (const auto& form : presenter->shownForms())
            names << form.objectName;
        return names;
    }

    // Built after the base fixture and destroyed before it, so the database and the presenter are
    // there for the form's whole life.
    TF_Erro erro;
    QString shownMemo;
};

struct TranslateCase
{
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    QString message;
    QString expectedMemo;
};

// TestWithParam would bring in a second ::testing::Test base, so the parameter interface is added
// by itself.
class TranslateMessages : public TranslateTest, public ::testing::WithParamInterface<TranslateCase>
{
};

TEST_P(TranslateMessages, showsTheErpTextForTheErrorAndKeepsTheRawText)
{
    // The message is stored under the bare constraint name, while the error gives it with the
    // schema VORMA_PCP in front; the lookup has to match the two. The other cases do not name this
    // constraint.
    TQuery insert;
    insert.SQL().Add(
        QStringLiteral("insert into vorma.erro_mensagem (nome_objeto, mensagem) values (:nome, :mensagem)"));
    insert.ParamByName(QStringLiteral("nome")).AsString(QStringLiteral("FK_LOTE_ENTRADA_PRODUTO"));
    insert.ParamByName(QStringLiteral("mensagem"))
        .AsString(QStringLiteral("Produto não cadastrado.\nVerifique o cadastro."));
    insert.ExecSQL();
    const TranslateCase& c = GetParam();

    erro.Translate(EDatabaseError(c.message));

    EXPECT_EQ(shownFormNames(), QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(shownMemo, c.expectedMemo);
    EXPECT_EQ(erro.sMensagemTecnica, c.message);
}

// For the application errors the shown text is what follows the "ORA-2000x: " prefix. For the
// known constraint the stored message replaces the whole text, line break included.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateMessages,
    ::testing::Values(
        TranslateCase{"applicationError", QStringLiteral("ORA-20001: Lote já encerrado"),
                      QStringLiteral("Lote já encerrado")},
        TranslateCase{
            "knownConstraintGivesAllLines",
            QStringLiteral("ORA-02291: integrity constraint (VORMA_PCP.FK_LOTE_ENTRADA_PRODUTO) violated"),
            QStringLiteral("Produto não cadastrado.\nVerifique o cadastro.")},
        TranslateCase{"lowerCaseAccountingWordIsAnOrdinaryError",
                      QStringLiteral("ORA-20002: ctb_online indisponível"),
                      QStringLiteral("ctb_online indisponível")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TranslateTest, copyPutsShownAndTechnicalMessagesOnTheClipboard)
{
    // A plain runtime_error takes the same path as a database error, and its accents must survive
    // the trip through what().
    erro.Translate(std::runtime_error("ORA-20001: Lote já encerrado"));

    erro.Copiarinformaestcnicas1->trigger();

    // The two texts differ by the ORA prefix, so swapped sections would be noticed.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("****** Mensagem Exibida ******\n"
                                                                   "Lote já encerrado\n"
                                                                   "\n"
                                                                   "\n"
                                                                   "****** Mensagem Técnica ******\n"
                                                                   "ORA-20001: Lote já encerrado\n"));
}

TEST_F(TranslateTest, aFailedLookupLeavesTheHandlerWithoutShowingTheDialog)
{
    // Closed first, so that the lookup has to connect again with parameters that lead nowhere.
    database.Close();
    database.SetParams(
        {QStringLiteral("QT DRIVER=QSQLITE"), QStringLiteral("SERVER NAME=") + erp.dir() + "/none"});

    EXPECT_THROW(erro.Translate(QStringLiteral("ORA-03113: end-of-file on communication channel")),
                 EDatabaseError);
    EXPECT_TRUE(presenter->shownForms().empty());
}

// Holds copies, because the checks run after Translate() and must not depend on the form still
// existing.
struct ShownList
{
    QString caption;
    int rows = 0;
    QStringList headers;
    QString firstDescription;
    QString footer;
};

class AccountingBranch : public TranslateTest
{
protected:
    AccountingBranch()
    {
        // Takes the place of the inspector set by the base class, so shownMemo stays unused in
        // these tests.
        presenter->setFormInspector([this](QDialog& dialog) {
            auto* list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&dialog);
            if (!list)
                return;
            QAbstractItemModel* model = list->cxGrid1->model();
            shown.caption = list->windowTitle();
            shown.rows = model->rowCount();
            for (int column = 0; column < model->columnCount(); ++column)
                shown.headers << model->headerData(column, Qt::Horizontal).toString();
            // Column 5 is the description, the last of the six headers.
            shown.firstDescription = model->index(0, 5).data().toString();
            shown.footer = list->cxGrid1Footer->text();
            // Thrown from inside the showing, after the copying, to act as a form that fails on
            // display.
            if (failShowing)
                throw std::runtime_error("falha ao exibir");
        });
        // A marker: the accounting branch must leave the technical text of an earlier error as it
        // was.
        erro.sMensagemTecnica = QStringLiteral("erro anterior");
    }

    void fillList()
    {
        // The insertion order is the reverse of the display order: by date and then species, the
        // rows come out as 3 (CTE), 2 (NFE), 1 (NFS).
        insertInconsistency(1, QStringLiteral("02/03/2024"), QStringLiteral("NFS"), QString(300, u'x'));
        insertInconsistency(2, QStringLiteral("01/03/2024"), QStringLiteral("NFE"),
                            QStringLiteral("Conta sem rateio"));
        insertInconsistency(3, QStringLiteral("01/03/2024"), QStringLiteral("CTE"),
                            QStringLiteral("Histórico vazio"));
    }

    const QString accountingError = QStringLiteral("ORA-20100: VORMA_FIS.CTB_ONLINE: lançamento inválido");
    ShownList shown;
    bool failShowing = false;
};

TEST_F(AccountingBranch, showsTheInconsistencyListInsteadOfTheDialogAndClearsIt)
{
    fillList();

    erro.Translate(accountingError);

    EXPECT_EQ(shownFormNames(), QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    EXPECT_EQ(shown.caption, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(shown.rows, 3);
    EXPECT_EQ(shown.headers, (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    EXPECT_EQ(shown.firstDescription, QStringLiteral("Histórico vazio")); // by date, then species
    EXPECT_EQ(shown.footer, QStringLiteral("Total:3"));
    EXPECT_EQ(count(QStringLiteral("vorma_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(erro.sMensagemTecnica, QStringLiteral("erro anterior"));
}

TEST_F(AccountingBranch, anEmptyListShowsNothing)
{
    // With no rows to list, the ordinary error dialog must not step in either.
    erro.Translate(accountingError);

    EXPECT_TRUE(presenter->shownForms().empty());
    EXPECT_EQ(erro.sMensagemTecnica, QStringLiteral("erro anterior"));
}

TEST_F(AccountingBranch, theListIsClearedAlsoWhenShowingItFails)
{
    fillList();
    failShowing = true;

    // The failure has to reach the caller, and the rows have to be deleted on the way out.
    EXPECT_THROW(erro.Translate(accountingError), std::runtime_error);
    EXPECT_EQ(count(QStringLiteral("vorma_fis.inconsistencia_contabilizacao")), 0);
}

TEST(F_Erro, livesFromCreationToRelease)
{
    // Needs a process in which no earlier test left the shared form in place. The accessor must
    // give null before creation and again after release, not a stale pointer.
    EXPECT_EQ(F_Erro(), nullptr);
    CriarF_Erro();
    ASSERT_NE(F_Erro(), nullptr);
    EXPECT_EQ(F_Erro()->windowTitle(), QStringLiteral("Mensagem"));
    LiberarF_Erro();
    EXPECT_EQ(F_Erro(), nullptr);
}

} // namespace
