/*
 * Turns a message request into a modal box and the operator's choice back into a request result.
 * While nobody can answer, present logs the text and gives the dismissed answer without creating a
 * widget; otherwise the kind picks the form or message box that showModal runs.
 */
#include "dialogs/QtMessagePresenter.h"

#include "dialogs/U_MensagemPadrao.h"

#include <QLoggingCategory>
#include <QMessageBox>

Q_DECLARE_LOGGING_CATEGORY(lcOperator)

namespace {

int resultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return MessageRequest::Yes;
    case QMessageBox::No:
        return MessageRequest::No;
    case QMessageBox::Cancel:
        return MessageRequest::Cancel;
    default:
        return MessageRequest::Ok;
    }
}

QMessageBox::Icon iconOf(MessageRequest::Kind kind)
{
    switch (kind) {
    case MessageRequest::Kind::Warning:
        return QMessageBox::Warning;
    case MessageRequest::Kind::Error:
        return QMessageBox::Critical;
    case MessageRequest::Kind::Confirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

} // namespace

int QtMessagePresenter::present(const MessageRequest& request)
{
    if (OperatorAbsent()) {
        qCWarning(lcOperator).noquote() << "message answered as dismissed, nobody to answer it:"
                                        << (request.caption.isEmpty() ? QString() : request.caption + u':')
                                        << request.text;
        return DismissedResult(request);
    }
    if (request.kind == MessageRequest::Kind::Standard) {
        TF_MensagemPadrao form;
        form.Preparar(request.text, request.fontSize, request.errorSound);
        return showModal(form);
    }

    const bool confirmation = request.kind == MessageRequest::Kind::Confirmation;
    QMessageBox box(iconOf(request.kind), request.caption, request.text,
                    confirmation ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    // The returned value is not used: for a QMessageBox exec() gives Qt's own button code, 0x4000
    // for Yes where callers expect 6, so the clicked button is mapped instead.
    showModal(box);
    if (QAbstractButton* clicked = box.clickedButton())
        return resultOf(box.standardButton(clicked));
    // No button was clicked, as when code closed the box: a question counts as No, other kinds as
    // Ok.
    return DismissedResult(request);
}
