/*
 * Tests the standard message box at two levels: the function that turns a text, a size and a sound
 * flag into a MessageRequest, and the Qt form that shows such a request. The first level installs
 * a recording presenter through the global setter and reads back what it was asked. The second
 * overrides showModal, so the form is built by the real presenter and read while it is visible,
 * without a modal loop. The error sound file is a second piece of global state, and the tests that
 * set it put it back to empty before they end.
 */
#include "dialogs/QtMessagePresenter.h"
#include "dialogs/RecordingMessagePresenter.h"
#include "dialogs/U_MensagemPadrao.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MostrarMensagemPadrao, asksForTheStandardBoxWithTheTrimmedTextSizeAndSound)
{
    auto presenter = std::make_shared<RecordingMessagePresenter>();
    SetMessagePresenter(presenter);

    MostrarMensagemPadrao(QStringLiteral(" \r\n Quantidade de peças maior que o saldo da OP\t\n "), 18, true);

    // The presenter is taken out before the checks because ASSERT_EQ leaves the test at once, and
    // later tests would then still find this recorder installed.
    SetMessagePresenter(nullptr);
    const auto messages = presenter->messages();
    ASSERT_EQ(messages.size(), 1u);
    const MessageRequest& request = messages[0].request;
    EXPECT_EQ(request.kind, MessageRequest::Kind::Standard);
    EXPECT_EQ(request.text, QStringLiteral("Quantidade de peças maior que o saldo da OP"));
    EXPECT_EQ(request.fontSize, 18);
    EXPECT_TRUE(request.errorSound);
}

// The Qt presenter, with the form shown for real and looked at instead of run modally.
class InspectingPresenter : public QtMessagePresenter
{
public:
    int showModal(QDialog& dialog) override
    {
        // The reference form of dynamic_cast throws std::bad_cast for another dialog type, so a
        // wrong form fails the test instead of being misread.
        auto& form = dynamic_cast<TF_MensagemPadrao&>(dialog);
        // isVisible is false for a child whose window is not shown, so the buttons can be told
        // apart only after this call.
        form.show();
        text = form.lblMsg->text();
        pointSize = form.lblMsg->font().pointSize();
        okVisible = form.btnOk->isVisible();
        yesVisible = form.btnSim->isVisible();
        noVisible = form.btnNao->isVisible();
        sound = form.SomErro();
        // The key goes to the form and not to a button, so the form itself has to turn Return into
        // a result. That result stands in for what a modal run would have returned.
        QTest::keyClick(&form, Qt::Key_Return);
        return form.result();
    }

    QString text;
    int pointSize = 0;
    bool okVisible = false;
    // The starting values are the opposite of what the test expects, so a showModal that is never
    // reached cannot pass for hidden buttons.
    bool yesVisible = true;
    bool noVisible = true;
    ErrorSoundOutcome sound = ErrorSoundOutcome::NotPlayed;
};

MessageRequest standardRequest(bool errorSound)
{
    MessageRequest request;
    request.kind = MessageRequest::Kind::Standard;
    request.text = QStringLiteral("Impressora sem papel");
    request.fontSize = 9;
    request.errorSound = errorSound;
    return request;
}

TEST(TF_MensagemPadrao, showsTextAtTheSizeWithOnlyOk_andEnterConfirms)
{
    InspectingPresenter presenter;

    EXPECT_EQ(presenter.present(standardRequest(false)), MessageRequest::Ok);
    EXPECT_EQ(presenter.text, QStringLiteral("Impressora sem papel"));
    EXPECT_EQ(presenter.pointSize, 9);
    EXPECT_TRUE(presenter.okVisible);
    EXPECT_FALSE(presenter.yesVisible);
    EXPECT_FALSE(presenter.noVisible);
}

TEST(TF_MensagemPadrao, isAFixedStayOnTopBoxWithoutCloseButton)
{
    TF_MensagemPadrao form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mensagem"));
    EXPECT_EQ(form.size(), QSize(710, 295));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(form.btnOk->isDefault());
    EXPECT_EQ(form.lblMsg->geometry(), QRect(12, 12, 682, 242));
    EXPECT_TRUE(form.lblMsg->wordWrap());
}

// A PCM wave file of a few silent samples.
void writeWave(const QString& path)
{
    QByteArray data(64, '\0');
    QByteArray wave;
    // Writes the low byte first, as RIFF requires on every host: 100 becomes 64 00 00 00 in hex.
    auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wave.append(char((v >> (8 * i)) & 0xff));
    };
    auto le16 = [&](quint16 v) { wave.append(char(v & 0xff)).append(char(v >> 8)); };
    wave.append("RIFF");
    // This size counts everything after itself: 4 bytes of WAVE, 24 of the format chunk, 8 of the
    // data header and the samples, so 36 + 64 = 100.
    le32(36 + data.size());
    wave.append("WAVEfmt ");
    le32(16);
    // PCM format, then one channel at 8000 samples a second. With 16-bit samples a frame takes 2
    // bytes, which gives the 16000 bytes a second; these fields must agree if the sample format
    // changes.
    le16(1);
    le16(1);
    le32(8000);
    le32(16000);
    le16(2);
    le16(16);
    wave.append("data");
    le32(data.size());
    wave.append(data);
    QFile file(path);
    // A failed ASSERT returns from writeWave but not from the test that called it; the failure is
    // still recorded. On success the file is flushed and closed when it goes out of scope, before
    // the caller shows the form.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wave);
}

struct SoundCase
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    bool requested;
    bool fileExists;
    ErrorSoundOutcome outcome;
};

class ErrorSoundOnShow : public ::testing::TestWithParam<SoundCase>
{
};

TEST_P(ErrorSoundOnShow, playsTheFileWhenItExistsAndBeepsOtherwise)
{
    const SoundCase& c = GetParam();
    // A new folder for each case, so Erro.wav is absent unless writeWave puts it there. It has to
    // outlive present, which looks for the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Erro.wav"));
    if (c.fileExists)
        writeWave(file);
    SetErrorSoundFile(file);
    InspectingPresenter presenter;

    presenter.present(standardRequest(c.requested));

    SetErrorSoundFile({});
    EXPECT_EQ(presenter.sound, c.outcome);
}

// The last case has a file that could be played, so NotPlayed can come from the request's flag
// alone and not from a missing file.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorSoundOnShow,
                         ::testing::Values(SoundCase{"missingFile", true, false, ErrorSoundOutcome::Beeped},
                                           SoundCase{"existingFile", true, true, ErrorSoundOutcome::Played},
                                           SoundCase{"notRequested", false, true,
                                                     ErrorSoundOutcome::NotPlayed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorSoundFile, comesFromTheSettingThenTheEnvironmentThenTheDefault)
{
    // The variable is set first and stays set while the setting is tried, which shows that the
    // setting wins over it. Both are cleared before the default is read, and that also leaves the
    // process as it was for later tests.
    qputenv("VORMA_ERROR_SOUND", "/opt/som/erro.wav");
    EXPECT_EQ(ErrorSoundFile(), QStringLiteral("/opt/som/erro.wav"));
    SetErrorSoundFile(QStringLiteral("/srv/erro.wav"));
    EXPECT_EQ(ErrorSoundFile(), QStringLiteral("/srv/erro.wav"));
    SetErrorSoundFile({});
    qunsetenv("VORMA_ERROR_SOUND");
    EXPECT_EQ(ErrorSoundFile(), QStringLiteral("/usr/share/sounds/vorma/Erro.wav"));
}

} // namespace
