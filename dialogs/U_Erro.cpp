/*
 * Shows an application error to the operator in the database's wording and keeps the raw text for
 * support. Translate is the way in: it looks the message up with a query, fills Memo1 and shows
 * the dialog through the current message presenter. Text containing CTB_ONLINE takes another path,
 * which records inconsistencies, lists them in their own window and then clears them. One shared
 * dialog is held in instance; CriarF_Erro must run before F_Erro can return it, and LiberarF_Erro
 * destroys it.
 */
#include "dialogs/U_Erro.h"

#include "database/TQuery.h"
#include "dialogs/MessagePresenter.h"
#include "dialogs/U_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {

TF_Erro* instance = nullptr;

const QColor navy(0, 0, 128);

void executarBloco(const QString& bloco)
{
    TQuery query;
    query.SQL().Add(bloco);
    query.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setFrameStyle(QFrame::Box);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, navy);
    memoPalette.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoPalette);

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonPalette = SpeedButton1->palette();
    buttonPalette.setColor(QPalette::ButtonText, navy);
    SpeedButton1->setPalette(buttonPalette);
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    addAction(Fechar1); // the shortcut works without the menu open
    connect(Fechar1, &QAction::triggered, this, &QDialog::accept);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
}

void TF_Erro::Translate(const std::exception& error)
{
    Translate(QString::fromUtf8(error.what()));
}

void TF_Erro::Translate(const QString& mensagem)
{
    // This path leaves the memo and sMensagemTecnica as the last ordinary error set them.
    if (mensagem.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive)) {
        ProcessarInconsistenciaContabil();
        return;
    }
    sMensagemTecnica = mensagem;
    {
        // The block destroys the query before the dialog opens, so it isn't held while the
        // operator reads.
        TQuery query;
        query.SQL().Add(QStringLiteral("select vorma.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        query.ParamByName(QStringLiteral("1")).AsString(mensagem);
        query.Open();
        QString texto = query.FieldByName(QStringLiteral("mensagem")).AsString();
        // Pairs go first: replacing a lone \r first would turn "a\r\nb" into two line breaks
        // instead of one.
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        Memo1->setPlainText(texto);
    }
    CurrentMessagePresenter().showModal(*this);
}

void TF_Erro::ProcessarInconsistenciaContabil()
{
    // The leading spaces keep BEGIN and the statement apart once the pieces are joined.
    executarBloco(QStringLiteral("BEGIN") +
                  QStringLiteral("  VORMA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                  QStringLiteral("END;"));
    // Removes what was recorded; it runs on both the normal and the failing path.
    const auto limpar = [] {
        executarBloco(QStringLiteral("BEGIN") +
                      QStringLiteral("  VORMA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                      QStringLiteral("  DELETE VORMA_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
                      QStringLiteral("END;"));
    };
    try {
        // janela is destroyed on leaving the try block, so its query is gone before limpar deletes
        // the records, also when an exception ends the block.
        TF_ProcessarContabilizacaoInconsistencia janela;
        janela.AbrirInconsistencias();
        // With no inconsistencies no window opens, but the cleanup still runs.
        if (!janela.Q_Inconsistencia.IsEmpty())
            CurrentMessagePresenter().showModal(janela);
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

QString TF_Erro::InformacoesTecnicas() const
{
    // The memo's lines, each followed by a line break.
    QString exibida = Memo1->toPlainText();
    // A missing final break is added, but none to an empty memo. With the memo "X", joining gives
    // X, two blank lines and then the technical heading.
    if (!exibida.isEmpty() && !exibida.endsWith(QLatin1Char('\n')))
        exibida += QLatin1Char('\n');
    const QStringList itens{QStringLiteral("****** Mensagem Exibida ******"), exibida, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    return itens.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(InformacoesTecnicas());
}

TF_Erro* F_Erro()
{
    return instance;
}

// A second call keeps the existing dialog.
void CriarF_Erro()
{
    if (!instance)
        instance = new TF_Erro;
}

void LiberarF_Erro()
{
    // The pointer is cleared first, so F_Erro returns nullptr while the dialog is being destroyed.
    // Calling this with no dialog does nothing.
    TF_Erro* erro = instance;
    instance = nullptr;
    delete erro;
}
