#pragma once

#include <QString>
#include <functional>
#include <memory>

class QDialog;

// Every modal message box of the system goes through one replaceable presenter, so tests record
// and answer messages instead of blocking.
struct MessageRequest
{
    enum class Kind
    {
        Standard, // the large operator box (TF_MensagemPadrao)
        Information,
        Warning, // device problems: caption ".:: Advertência ::."
        Error,
        Confirmation, // Yes / No
    };
    enum Result
    {
        Ok = 1,
        Cancel = 2,
        Yes = 6,
        No = 7
    };

    Kind kind = Kind::Information;
    QString caption;
    QString text;
    int fontSize = 0;        // Standard only: points
    bool errorSound = false; // Standard only
};

class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    // Runs on the user-interface thread; returns a MessageRequest::Result.
    virtual int present(const MessageRequest& request) = 0;
    // Shows one of the library's own forms modally (the error dialog, the inconsistency list, the
    // standard message box) and returns its result; user-interface thread only. Default: exec(),
    // or, while nobody can answer (OperatorAbsent), the form's title logged and Rejected at once.
    virtual int showModal(QDialog& dialog);
};

// The answer of an operator who dismissed the box: Ok, or No to a question.
int DismissedResult(const MessageRequest& request);

// Nobody can answer a box now: the process has no display (the offscreen or minimal platform, or
// VORMA_HEADLESS=1; VORMA_HEADLESS=0 shows the boxes all the same), or the station is stopping
// (DismissMessages). The Qt presenter then logs each message (category "dialogs.operator") and
// answers it as dismissed at once.
bool OperatorAbsent();

// A stop must not wait for an operator: closes every box the default showModal has open now as if
// it were dismissed (the code that asked goes on with that answer) and answers every later one the
// same way until ResumeMessages. User-interface thread only.
void DismissMessages();
void ResumeMessages();
// Boxes of the default showModal open now; more than none means the caller runs inside their
// event loops, which end only once it has returned. User-interface thread only.
int OpenMessageBoxes();

// The presenter in use (the Qt widgets one unless replaced). Replacing it is for tests and hosts.
MessagePresenter& CurrentMessagePresenter();
void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

// Shows a message from any thread: on a worker thread the call is made on the user-interface
// thread and blocks until the operator answered.
int PresentMessage(const MessageRequest& request);
