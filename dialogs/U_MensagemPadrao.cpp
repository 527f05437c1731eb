/*
 * Builds and shows the standard operator message. MostrarMensagemPadrao only packs a request and
 * hands it to PresentMessage; the Qt presenter then creates the dialog, calls Preparar and runs
 * it. Preparar must come before showing, since showEvent reads the sound flag it stores. Each
 * button ends the dialog with its own MessageRequest code.
 */
#include "dialogs/U_MensagemPadrao.h"

#include "dialogs/MessagePresenter.h"
#include "runtime/DelphiStrings.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSoundEffect>

namespace {

// The button sits in parent but closes dialog. Buttons are 137 wide, so lefts of 144, 287 and 430
// leave gaps of 6 pixels: 144 + 137 + 6 = 287.
QPushButton* newButton(QWidget* parent, const char* name, const QString& text, int left, int result,
                       QDialog* dialog)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 256, 137, 28);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(true);
    font.setPixelSize(16);
    button->setFont(font);
    // Otherwise a focused button would take over as the default from btnOk.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, result] { dialog->done(result); });
    return button;
}

} // namespace

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(710, 295);

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsg->setLineWidth(3);
    pnlMsg->setGeometry(0, 0, 710, 295);

    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(12, 12, 682, 242);
    lblMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMsg->setWordWrap(true);
    lblMsg->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPixelSize(19);
    lblMsg->setFont(font);
    QPalette palette = lblMsg->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(palette);

    btnSim = newButton(pnlMsg, "btnSim", QStringLiteral("&Sim"), 144, MessageRequest::Yes, this);
    btnOk = newButton(pnlMsg, "btnOk", QStringLiteral("Ok"), 287, MessageRequest::Ok, this);
    btnNao = newButton(pnlMsg, "btnNao", QStringLiteral("&Não"), 430, MessageRequest::No, this);
    btnOk->setDefault(true);

    PlayerErro = new QSoundEffect(this);
    PlayerErro->setObjectName(QStringLiteral("PlayerErro"));
}

TF_MensagemPadrao::~TF_MensagemPadrao()
{
    // This body runs before Qt deletes the child objects, so PlayerErro still exists here.
    ReleaseErrorSound(*PlayerErro);
}

void TF_MensagemPadrao::Preparar(const QString& texto, int tamanhoFonte, bool disparaSomErro)
{
    QFont font = lblMsg->font();
    // The point size replaces the pixel size set in the constructor.
    font.setPointSize(tamanhoFonte);
    lblMsg->setFont(font);
    lblMsg->setText(texto);
    DisparaSomErro = disparaSomErro;
    btnSim->hide();
    btnNao->hide();
    btnOk->show();
    btnOk->setFocus();
}

void TF_MensagemPadrao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set anew at each show, so a box shown again without sound reports NotPlayed.
    somErro = DisparaSomErro ? PlayErrorSound(*PlayerErro, ErrorSoundFile()) : ErrorSoundOutcome::NotPlayed;
}

void MostrarMensagemPadrao(const QString& texto, int tamanhoFonte, bool disparaSomErro)
{
    MessageRequest request;
    request.kind = MessageRequest::Kind::Standard;
    // The Qt presenter ignores this caption for standard boxes, as the form sets its own title.
    request.caption = QStringLiteral("Mensagem");
    request.text = Trim(texto);
    request.fontSize = tamanhoFonte;
    request.errorSound = disparaSomErro;
    PresentMessage(request);
}
