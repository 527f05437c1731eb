#pragma once

#include "dialogs/ErrorSound.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QSoundEffect;

// The large, always-on-top operator message box: red bold text, one big "Ok" button, optionally
// the error sound when it shows.
class TF_MensagemPadrao : public QDialog
{
    Q_OBJECT

public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);
    ~TF_MensagemPadrao() override;

    // Font size in points, text as given, sound flag; hides "Sim" and "Não", shows "Ok".
    void Preparar(const QString& texto, int tamanhoFonte, bool disparaSomErro);

    // What the last show did about the error sound.
    ErrorSoundOutcome SomErro() const { return somErro; }

    QFrame* pnlMsg;
    QLabel* lblMsg;
    QPushButton* btnOk;
    QPushButton* btnSim;
    QPushButton* btnNao;
    QSoundEffect* PlayerErro;
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ErrorSoundOutcome somErro = ErrorSoundOutcome::NotPlayed;
};

// Shows one message in the standard box and returns once the operator confirmed it; the text is
// trimmed. Callable from any thread: a worker waits for the user-interface thread. Goes through
// the message presenter (Kind::Standard).
void MostrarMensagemPadrao(const QString& texto, int tamanhoFonte, bool disparaSomErro);
