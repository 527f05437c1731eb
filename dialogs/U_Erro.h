#pragma once

#include <QDialog>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The application's error dialog: the database turns the raw error text into the operator's
// message, which the dialog shows; the raw text is kept for the support copy. Errors of the
// on-line accounting ("CTB_ONLINE") show the list of recorded inconsistencies instead.
class TF_Erro : public QDialog
{
    Q_OBJECT

public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The application exception handler. A failure of the message lookup or of the accounting
    // blocks leaves it.
    void Translate(const std::exception& error);
    void Translate(const QString& mensagem);

    // The support text that "Copiar informações técnicas" puts on the clipboard.
    QString InformacoesTecnicas() const;
    void Copiarinformaestcnicas1Click();

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;
    QString sMensagemTecnica;

private:
    void ProcessarInconsistenciaContabil();
};

// The process-wide error dialog, from library start-up to LibExit; nullptr outside that time.
TF_Erro* F_Erro();
void CriarF_Erro();
void LiberarF_Erro();
