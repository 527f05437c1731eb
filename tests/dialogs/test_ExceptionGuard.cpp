/*
 * Checks where an exception ends up after Guarded() or GuardedSlot() has caught it. It normally
 * goes to the application's handler; it goes to the "dialogs.errors" log when there is no handler,
 * when the handler itself throws, or when it was thrown on a worker thread. The fixture collects
 * both routes, in `handled` and `warnings`, and removes its two handlers afterwards.
 */
#include "database/DatabaseError.h"
#include "dialogs/ExceptionGuard.h"
#include "runtime/TThread.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Global because Qt takes a plain function as message handler, which cannot carry the fixture with
// it.
QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The category may be null, so it is tested before the comparison.
    if (type == QtWarningMsg && context.category && QLatin1String(context.category) == "dialogs.errors")
        warnings << message;
}

class ExceptionGuardTest : public ::testing::Test
{
protected:
    ExceptionGuardTest()
    {
        warnings.clear();
        previousHandler = qInstallMessageHandler(collectWarnings);
        SetApplicationExceptionHandler(
            [this](const std::exception& error) { handled << QString::fromUtf8(error.what()); });
    }
    ~ExceptionGuardTest() override
    {
        // The handler captures `this`, so it must be gone before the fixture is.
        SetApplicationExceptionHandler({});
        qInstallMessageHandler(previousHandler);
    }

    QStringList handled;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(ExceptionGuardTest, anExceptionThrownInASlotGoesToTheHandlerAndTheProgramGoesOn)
{
    QPushButton button;
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, GuardedSlot([&] {
        ++clicks;
        throw EDatabaseError(QStringLiteral("ORA-00001: unique constraint (VORMA_PCP.PK_LOTE) violated"));
    }));

    // The second click shows that the connection still works after the first exception.
    button.click();
    button.click();

    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(handled,
              QStringList(2, QStringLiteral("ORA-00001: unique constraint (VORMA_PCP.PK_LOTE) violated")));
}

TEST_F(ExceptionGuardTest, anExceptionOfAnyOtherTypeArrivesAsAnUnknownException)
{
    // An int has no what(), so the guard has to supply a text of its own.
    Guarded([] { throw 42; });

    EXPECT_EQ(handled, QStringList{QStringLiteral("Exceção desconhecida")});
}

TEST_F(ExceptionGuardTest, theSlotGetsTheSignalsArguments)
{
    QLineEdit edit;
    QString received;
    QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                     GuardedSlot([&](const QString& text) { received = text; }));

    edit.setText(QStringLiteral("0123"));

    EXPECT_EQ(received, QStringLiteral("0123"));
}

TEST_F(ExceptionGuardTest, aFailingHandlerIsLoggedNotThrown)
{
    SetApplicationExceptionHandler(
        [](const std::exception&) { throw std::runtime_error("conexão perdida"); });

    Guarded([] { throw std::runtime_error("falha original"); });

    // One warning must carry both texts, or the original error would be lost behind the handler's
    // failure.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("conexão perdida")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("falha original")));
}

TEST_F(ExceptionGuardTest, withoutAHandlerTheExceptionIsLogged)
{
    SetApplicationExceptionHandler({});

    Guarded([] { throw std::runtime_error("sem tratador"); });

    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("sem tratador")));
}

class ThrowingThread : public TThread
{
public:
    // Waits here, while the derived part still exists, so that Execute() cannot outlive it.
    ~ThrowingThread() override { WaitFor(); }

protected:
    void Execute() override
    {
        Guarded([] { throw std::runtime_error("falha no leitor"); });
    }
};

TEST_F(ExceptionGuardTest, onAWorkerThreadTheExceptionIsLoggedNotHandedToTheDialog)
{
    ThrowingThread thread;
    thread.Start();
    // After this wait the worker no longer writes to `warnings`, so the checks can read it without
    // a lock.
    thread.WaitFor();

    EXPECT_TRUE(handled.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("falha no leitor")));
}

} // namespace
