/*
 * Tests the numeric edit box in three steps: which typed characters it lets in, how it converts
 * between text and number, and what it does when the focus comes and goes. The key tests send one
 * key to a box in a known state and compare both text and caret. The focus tests need a real
 * active window with a second box, because leaving the control is what triggers its range check.
 */
#include "dialogs/NumEdit.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One typed key on a given text and caret (or with everything selected).
struct KeyCase
{
    const char* name;
    int decimals;
    QString text;
    int caret; // -1: all text selected
    QChar key;
    QString expectedText;
    int expectedCaret;
};

class NumEditKeys : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(NumEditKeys, FiltersTheTypedCharacter)
{
    const KeyCase& c = GetParam();
    TNumEdit edit;
    edit.resize(200, 24);
    edit.SetDecimals(c.decimals);
    // setText moves the caret to the end and drops a selection, so the caret or the selection is
    // set afterwards.
    edit.setText(c.text);
    if (c.caret < 0)
        edit.selectAll();
    else
        edit.setCursorPosition(c.caret);
    // The key passes through toLatin1, so a case can use Latin-1 characters but no others.
    QTest::keyClick(&edit, c.key.toLatin1());
    EXPECT_EQ(edit.text(), c.expectedText);
    EXPECT_EQ(edit.cursorPosition(), c.expectedCaret);
}

// The expected text is the result after trimming to the allowed decimals. A 5 typed after the
// comma of 12,34 would give 12,534, which loses its last digit and becomes 12,53. A comma typed
// after the 1 of 12345 gives 1,2345, cut to 1,23. When a minus is added or removed, the caret
// moves with the digit it stood at.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumEditKeys,
    ::testing::Values(KeyCase{"DotBecomesComma", 2, "12", 2, u'.', "12,", 3},
                      KeyCase{"DecimalsFullAtEndRefused", 2, "12,34", 5, u'5', "12,34", 5},
                      KeyCase{"DecimalsFullAfterCommaDropsLast", 2, "12,34", 3, u'5', "12,53", 4},
                      KeyCase{"NoDecimalsRefusesSeparator", 0, "12", 2, u',', "12", 2},
                      KeyCase{"MinusPrefixesKeepingDigit", 2, "15", 1, u'-', "-15", 2},
                      KeyCase{"MinusRemovesSign", 2, "-15", 2, u'-', "15", 1},
                      KeyCase{"MinusOnZeroDoesNothing", 2, "0", 1, u'-', "0", 1},
                      KeyCase{"MinusReplacesWholeSelection", 2, "15", -1, u'-', "-", 1},
                      KeyCase{"SecondSeparatorMovesCaret", 2, "1,5", 0, u'.', "1,5", 2},
                      KeyCase{"SeparatorCutsToDecimals", 2, "12345", 1, u',', "1,23", 2},
                      KeyCase{"NothingBeforeMinus", 2, "-5", 0, u'3', "-5", 0},
                      KeyCase{"LetterRefused", 2, "12", 2, u'a', "12", 2},
                      KeyCase{"DigitInserted", 2, "12", 1, u'7', "172", 2}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(NumEdit, RefusesEnterAndEscape)
{
    TNumEdit edit;
    edit.setText("12");
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), "12");
}

TEST(NumEdit, ReadsTextWithRegionalSeparators)
{
    // Dots are dropped and the first comma is the decimal one, so 1.234,50 is 1234.5 and 1,2,3 is
    // 1.23. A minus counts in front but not at the end, and text without digits gives 0 instead of
    // an error.
    const std::pair<QString, double> cases[] = {
        {"1.234,50", 1234.5}, {"abc", 0}, {"7-", 7}, {"-3,5", -3.5}, {"", 0}, {"-0", 0}, {"1,2,3", 1.23}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(TNumEdit::TextToValue(text), value) << text.toStdString();
}

TEST(NumEdit, WritesFixedTextAndDrawsSeparators)
{
    TNumEdit edit;
    edit.SetValue(1234.5);
    // The editable text has the decimals filled up but no thousands dots; those exist only in
    // DisplayText, so the key filter does not meet them.
    EXPECT_EQ(edit.text(), "1234,50");
    EXPECT_EQ(edit.DisplayText(), "1.234,50");
    edit.SetShowSeparator(false);
    EXPECT_EQ(edit.DisplayText(), "1234,50");
    // Changing the decimals rewrites the text at once. The tie 1234.5 goes up to 1235, where
    // rounding half to even would give 1234.
    edit.SetDecimals(0);
    EXPECT_EQ(edit.text(), "1235");
}

// A window with the control and a second box to move the focus to.
class NumEditFocus : public ::testing::Test
{
protected:
    NumEditFocus()
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QApplication::processEvents();
    }

    QWidget window;
    // Both boxes are children of the window, which deletes them, so the fixture must not.
    TNumEdit* edit;
    QLineEdit* other;
};

TEST_F(NumEditFocus, EnteringShowsPlainTextSelected)
{
    // The fixture starts with the focus on edit, and setFocus on a box that already has it brings
    // no new entry, so the focus is sent away first.
    other->setFocus();
    edit->SetValue(1234.5);
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "1234,50");
    EXPECT_EQ(edit->selectedText(), "1234,50");
}

TEST_F(NumEditFocus, OutOfRangeKeepsTheFocus)
{
    int calls = 0;
    int exits = 0;
    QObject::connect(edit, &TNumEdit::exited, [&] { ++exits; });
    edit->OnOutOfRange = [&](TNumEdit*) { ++calls; };
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    edit->SetValue(0);
    other->setFocus();
    // Pending events are run before the checks, so the verdict holds after the focus has settled
    // and not just right after setFocus. The refused value 0 calls the handler once, sends no
    // exited and comes back selected, ready to be typed over.
    QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());

    // 10 is the maximum itself, so the upper limit is inclusive: the handler is not called again
    // and the exit goes through.
    edit->SetValue(10);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(other->hasFocus());
}

// With neither limit set there is no range at all, so a large negative value does not hold the
// focus.
TEST_F(NumEditFocus, NoRangeAcceptsAnyValue)
{
    edit->SetValue(-5000);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(other->hasFocus());
}

} // namespace
