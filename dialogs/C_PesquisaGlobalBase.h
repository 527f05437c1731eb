#pragma once

#include "database/TQuery.h"
#include "dialogs/C_Global_Form5.h"
#include "dialogs/C_PesquisaGlobalSql.h"

#include <QVariant>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSortFilterProxyModel;
class QToolButton;
class TDBGrid;
class TPesquisaTableModel;

enum pgStyle
{
    pgSingle,
    pgWordSearch
};

// Hourglass cursor for the life of the object.
class TCursorEspera
{
public:
    TCursorEspera();
    ~TCursorEspera();
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;
};

// What the search dialogs share: the white tool bar ("&OK", "&Cancela", an invisible "&Tabela"),
// the query on Data_Base, a read-only grid with bold, clickable titles, the search panel
// (column, operator, case mode, value, search button) and the grid and panel menus.
class TF_PesquisaBase : public TF_Global_Form5
{
    Q_OBJECT

public:
    // The search button and its menu items carry the member's own name and text.
    TF_PesquisaBase(const char* nomeBotaoPesquisa, const QString& textoBotaoPesquisa,
                    const QString& textoMenuPanel, QWidget* parent = nullptr);
    ~TF_PesquisaBase() override;

    // Accepts the current row, as "&OK" does.
    void Aceitar();
    void done(int r) override;

    TQuery Query;
    TPesquisaTableModel* Modelo;
    QSortFilterProxyModel* Ordem;
    TDBGrid* DBGrid1;
    QFrame* Panel1;
    QHBoxLayout* Panel1Layout;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QPushButton* BotaoPesquisa;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Tabela;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Localizar1;

    int ResultField = 1;
    bool WordSearch = false;

    // The row under the grid's cursor, in the query's order; -1 when there are no rows.
    int LinhaAtual() const;

protected:
    virtual void Pesquisar() = 0;
    // Title click on a column of the query.
    virtual void TituloClicado(int coluna);
    // Runs before the window is shown (focus, first search); may accept at once.
    virtual void AoExibir() {}
    // After every reload of the grid.
    virtual void AposAbrir() {}

    // Shows the window modally; true when the operator accepted.
    bool Exibir();
    // Closes and opens the query, reloads the grid and moves to the first row.
    void AbrirQuery();
    TModoMaiuscula ModoMaiuscula() const;
    // The marker rule search with the panel's column, operator, case mode and value.
    void AplicarPesquisaDoPainel();
    // ComboBox1 from the open query's column names.
    void PreencherColunas();
    // Accepts at once when the result has exactly one row; otherwise moves to the first.
    void AceitarLinhaUnica();
    // Enables the search button only while the search text is not empty.
    void HabilitarPesquisaComTexto();
    // The Open of the members that search by column: sets the statement, opens it, prepares
    // the panel for the style, shows the window; on OK the value of column ResultField − 1 of
    // the current row, otherwise Null. semRowid drops the "ROWID" column from the search list.
    QVariant AbrirPorColuna(const QStringList& linhas, int resultField, int defaultField, int defaultOperator,
                            pgStyle style, bool semRowid);

private:
    int resultado = -1;
};
