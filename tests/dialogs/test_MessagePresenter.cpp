/*
 * Checks how a message request reaches a presenter and how the answer comes back, from a worker
 * thread and from the UI thread. PresentMessage goes through the presenter set with
 * SetMessagePresenter, which is shared state, so the fixtures install one and reset it to null
 * afterwards. The recording presenter shows where a request was presented, while the Qt presenter
 * is tested for the box it builds and for answering when nobody can click. The parameterized box
 * tests call present directly and need no installed presenter.
 */
#include "dialogs/QtMessagePresenter.h"
#include "dialogs/RecordingMessagePresenter.h"
#include "runtime/TThread.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Calls PresentMessage from a worker and keeps the answer for the test to read after WaitFor.
class PresentingThread : public TThread
{
public:
    explicit PresentingThread(MessageRequest request) : request(std::move(request)) {}
    // Joins here because Execute uses request and result, which are destroyed as soon as this body
    // ends.
    ~PresentingThread() override { WaitFor(); }

    // Stays -1 if Execute never stores an answer.
    int result = -1;

protected:
    void Execute() override { result = PresentMessage(request); }

private:
    MessageRequest request;
};

class PresenterTest : public ::testing::Test
{
protected:
    PresenterTest() { SetMessagePresenter(presenter); }
    ~PresenterTest() override { SetMessagePresenter(nullptr); }

    // Initialized before the constructor body installs it. The test shares ownership, so it can
    // read the recording while the presenter is in use.
    std::shared_ptr<RecordingMessagePresenter> presenter =
        std::make_shared<RecordingMessagePresenter>(MessageRequest::Yes);
};

TEST_F(PresenterTest, fromAWorkerThread_presentsOnTheUiThreadAndReturnsTheAnswer)
{
    MessageRequest request;
    request.kind = MessageRequest::Kind::Warning;
    request.caption = QStringLiteral(".:: Advertência ::.");
    request.text = QStringLiteral("Porta COM3 não encontrada");

    PresentingThread thread(request);
    thread.Start();
    // The UI thread waits here while the worker needs it to present the message, so the test
    // depends on WaitFor serving that request; a plain blocking join would leave each waiting for
    // the other.
    thread.WaitFor();

    EXPECT_EQ(thread.result, MessageRequest::Yes);
    const auto messages = presenter->messages();
    // Asserted rather than expected, because indexing messages[0] below needs an entry.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].onUiThread);
    EXPECT_EQ(messages[0].request.caption, request.caption);
    EXPECT_EQ(messages[0].request.text, request.text);
}

TEST_F(PresenterTest, onTheUiThread_presentsDirectly)
{
    // Differs from the fixture's Yes, so a No below must come from the presenter's current answer.
    presenter->setAnswer(MessageRequest::No);
    MessageRequest request;
    request.kind = MessageRequest::Kind::Confirmation;
    request.text = QStringLiteral("Continuar?");

    EXPECT_EQ(PresentMessage(request), MessageRequest::No);
    ASSERT_EQ(presenter->messages().size(), 1u);
    EXPECT_TRUE(presenter->messages()[0].onUiThread);
}

// The Qt presenter with the operator's click played by the test.
class ClickingPresenter : public QtMessagePresenter
{
public:
    explicit ClickingPresenter(QMessageBox::StandardButton click) : click(click) {}

    // Stands in for the modal loop: it copies what the box would show, then clicks and returns at
    // once. The click must be one of the box's standard buttons, since button() returns null for
    // others, and a dialog that is not a QMessageBox makes the cast throw.
    int showModal(QDialog& dialog) override
    {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        caption = box.windowTitle();
        text = box.text();
        icon = box.icon();
        buttons = box.standardButtons();
        box.button(click)->click();
        return box.result();
    }

    QMessageBox::StandardButton click;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// One row of the table below: the kind to present and the button to click, then the expected icon,
// buttons and answer.
struct BoxCase
{
    MessageRequest::Kind kind;
    QMessageBox::StandardButton click;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    int result;
};

class QtPresenterBoxes : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(QtPresenterBoxes, showsCaptionTextAndButtonsOfTheKind_andReturnsTheClick)
{
    const BoxCase& c = GetParam();
    ClickingPresenter qtPresenter(c.click);
    MessageRequest request;
    request.kind = c.kind;
    request.caption = QStringLiteral(".:: Advertência ::.");
    request.text = QStringLiteral("Balança não responde");

    EXPECT_EQ(qtPresenter.present(request), c.result);
    EXPECT_EQ(qtPresenter.caption, request.caption);
    EXPECT_EQ(qtPresenter.text, request.text);
    EXPECT_EQ(qtPresenter.icon, c.icon);
    EXPECT_EQ(qtPresenter.buttons, c.buttons);
}

// Confirmation appears twice because it offers two buttons: clicking Yes must return Yes and
// clicking No must return No. The other kinds listed have only Ok.
INSTANTIATE_TEST_SUITE_P(
    Kinds, QtPresenterBoxes,
    ::testing::Values(BoxCase{MessageRequest::Kind::Information, QMessageBox::Ok, QMessageBox::Information,
                              QMessageBox::Ok, MessageRequest::Ok},
                      BoxCase{MessageRequest::Kind::Warning, QMessageBox::Ok, QMessageBox::Warning,
                              QMessageBox::Ok, MessageRequest::Ok},
                      BoxCase{MessageRequest::Kind::Error, QMessageBox::Ok, QMessageBox::Critical,
                              QMessageBox::Ok, MessageRequest::Ok},
                      BoxCase{MessageRequest::Kind::Confirmation, QMessageBox::Yes, QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No, MessageRequest::Yes},
                      BoxCase{MessageRequest::Kind::Confirmation, QMessageBox::No, QMessageBox::Question,
                              QMessageBox::Yes | QMessageBox::No, MessageRequest::No}));

// The boxes of the Qt presenter itself, on the offscreen platform.
class OperatorAbsence : public ::testing::Test
{
protected:
    OperatorAbsence() { SetMessagePresenter(std::make_shared<QtMessagePresenter>()); }
    ~OperatorAbsence() override
    {
        // Both settings outlast a single test: a dismissal keeps answering later messages, and the
        // environment variable belongs to the whole process. They are put back here so that the
        // next test starts with boxes enabled.
        ResumeMessages();
        qputenv("VORMA_HEADLESS", "0");
        SetMessagePresenter(nullptr);
    }
};

// Nobody at the screen: every message is answered as dismissed at once, a question with No.
TEST_F(OperatorAbsence, withoutADisplayEveryMessageIsAnsweredAsDismissedAtOnce)
{
    // Set before the worker starts, so that its message and the direct question below are both
    // answered in this mode.
    qputenv("VORMA_HEADLESS", "1");
    MessageRequest aviso;
    aviso.kind = MessageRequest::Kind::Standard;
    aviso.text = QStringLiteral("Problemas ao abrir conexão com a porta");
    MessageRequest pergunta;
    pergunta.kind = MessageRequest::Kind::Confirmation;
    pergunta.text = QStringLiteral("Continuar?");
    PresentingThread thread(aviso);
    thread.Start();
    // The time limit turns an unanswered message into a failed expectation at this line.
    EXPECT_TRUE(thread.WaitFor(5000)) << "the worker waits for an answer nobody can give";
    EXPECT_EQ(thread.result, MessageRequest::Ok);
    EXPECT_EQ(PresentMessage(pergunta), MessageRequest::No);
    EXPECT_EQ(OpenMessageBoxes(), 0);
}

// A stop dismisses the box a worker waits on, and answers the worker's next messages at once.
TEST_F(OperatorAbsence, dismissingClosesTheOpenBoxAndAnswersLaterMessagesAtOnce)
{
    MessageRequest aviso;
    aviso.kind = MessageRequest::Kind::Warning;
    aviso.text = QStringLiteral("Impressora sem comunicação");
    // From inside the box's loop, as a signal handler or the renewal timer would run.
    bool aberta = false;
    // Ticks on the UI thread whenever its events are processed. It repeats because the first tick,
    // after 20 ms, may come before the worker's box is open; such a tick finds a count of 0 and
    // does nothing.
    QTimer sonda;
    sonda.setInterval(20);
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        if (OpenMessageBoxes() > 0) {
            // Proves that a box really opened; the Ok answer alone would look the same if the
            // message had been answered without one.
            aberta = true;
            DismissMessages();
        }
    });
    sonda.start();
    PresentingThread primeira(aviso);
    primeira.Start();
    EXPECT_TRUE(primeira.WaitFor(5000)) << "the box was not dismissed";
    // Stopped before the second worker starts, so that its answer can come only from the dismissal
    // already in force and not from another tick.
    sonda.stop();
    EXPECT_TRUE(aberta) << "the worker's box was never open";
    EXPECT_EQ(primeira.result, MessageRequest::Ok);

    // ResumeMessages has not been called in between, so this message must be answered without
    // waiting for a click.
    PresentingThread segunda(aviso);
    segunda.Start();
    EXPECT_TRUE(segunda.WaitFor(5000));
    EXPECT_EQ(segunda.result, MessageRequest::Ok);
    EXPECT_EQ(OpenMessageBoxes(), 0);
}

} // namespace
