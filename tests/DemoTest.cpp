// The demonstration window: its start state, its six handlers, its standard controls and
// dialogs, its tab order, its close and its shutdown order.
#include "WheelT1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The digits that the rollers of a wheel are showing or rolling to, leftmost first.
std::string Digits(const QWidget* Wheel)
{
    // A lone roller is its own one-digit text; for a wheel, the direct-child rollers are sorted by
    // x so the text reads left to right, e.g. "0000123" for 123 on seven rollers.
    if (const auto* roller = qobject_cast<const TQorRoller*>(Wheel))
        return std::string(1, DigitToChar(roller->Value()));
    auto rollers = Wheel->findChildren<TQorRoller*>(Qt::FindDirectChildrenOnly);
    std::sort(rollers.begin(), rollers.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    std::string text;
    for (const TQorRoller* roller : rollers)
        text += DigitToChar(roller->Value());
    return text;
}

// Answers the next modal dialog with Answer, once it is open.
void WhenModal(std::function<void(QWidget* Dialog)> Answer)
{
    // The poll is needed because the call that opens the dialog blocks in the dialog's own loop
    // until it closes; the timer fires every 10 ms inside that loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, Answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        // No modal widget yet: keep polling.
        if (!dialog) return;
        // Stopping before Answer runs keeps a later tick from answering a second dialog;
        // deleteLater frees the timer once control is back in the event loop.
        poll->stop();
        poll->deleteLater();
        Answer(dialog);
    });
    poll->start(10);
}

class DemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Exceptions that reach the form's handler are collected instead, so each test can check
        // that none, or exactly which ones, occurred.
        SetExceptionHandler([this](const std::string& Message) { Failures.push_back(Message); });
        Form = std::make_unique<TForm1>(nullptr);
        Form->show();
        // Grabs, clicks and key events need a window that is actually shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }

    void TearDown() override
    {
        // The form goes first, while the dialog hooks and the exception handler are still in place
        // for anything its destruction triggers.
        Form.reset();
        TFontDialog::SetExecuteHook({});
        TColorDialog::SetExecuteHook({});
        SetExceptionHandler({});
    }

    // The cast is static: it relies on a spin edit's Editor being a QLineEdit.
    QLineEdit* Editor(TSpinEdit* Edit) const { return static_cast<QLineEdit*>(Edit->Editor()); }
    // The box around the editor, which holds the focus.
    QWidget* Box(TSpinEdit* Edit) const { return Edit->Editor()->parentWidget(); }

    std::unique_ptr<TForm1> Form;
    std::vector<std::string> Failures;
};

TEST_F(DemoTest, StartsAsStored)
{
    TForm1& f = *Form;
    EXPECT_EQ(f.Caption(), QStringLiteral("QorWheel Test Program"));
    EXPECT_EQ(f.SpinEdit1->Text(), QStringLiteral("0"));
    EXPECT_EQ(f.SpinEdit2->Text(), QStringLiteral("0"));
    // Index 1 of the border group and index 3 of the spin-style group are selected, and their
    // buttons show it.
    EXPECT_EQ(f.RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(f.RadioGroup1->Button(1)->text(), QStringLiteral("Ctl3D"));
    EXPECT_TRUE(f.RadioGroup1->Button(1)->isChecked());
    EXPECT_EQ(f.RadioGroup2->ItemIndex(), 3);
    EXPECT_EQ(f.RadioGroup2->Button(3)->text(), QStringLiteral("SpinOptimal"));
    EXPECT_TRUE(f.RadioGroup2->Button(3)->isChecked());

    EXPECT_EQ(Digits(f.QorWheel1), "0000000");
    // Seven rollers: 9999999 is the largest seven-digit number.
    EXPECT_EQ(f.QorWheel1->Max(), 9999999);
    EXPECT_EQ(f.QorWheel1->BorderStyle(), bsCtl3D);
    EXPECT_EQ(f.QorWheel1->SpinStyle(), SpinOptimal);
    // Position and size in pixels, as stored for the window.
    EXPECT_EQ(f.QorWheel1->geometry(), QRect(24, 42, 97, 23));
    EXPECT_EQ(Digits(f.QorRoller1), "0");
    EXPECT_EQ(f.QorRoller1->Max(), 15);
    EXPECT_EQ(f.QorRoller1->geometry(), QRect(59, 96, 20, 20));
    EXPECT_EQ(Digits(f.QorFloatWheel1), "0000000");
    // Compared exactly as long double literals, so the stored value must be the nearest long
    // double to 99999.99.
    EXPECT_EQ(f.QorFloatWheel1->Max(), 99999.99L);
    EXPECT_EQ(f.QorFloatWheel1->SmallChange(), 0.1L);
    EXPECT_EQ(f.QorFloatWheel1->LargeChange(), 100.0L);
    EXPECT_EQ(f.QorFloatWheel1->DecimalFont()->Color(), clBlack);
    for (const int delay :
         {f.QorWheel1->SpinDelay(), f.QorRoller1->SpinDelay(), f.QorFloatWheel1->SpinDelay()})
        EXPECT_EQ(delay, 0);

    // The three controls run on one timing thread, the integer wheel registered first.
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), 3);
    // The ampersand marks the caption's mnemonic character.
    EXPECT_EQ(f.BitBtn1->Caption(), QStringLiteral("&Close"));
    EXPECT_TRUE(Failures.empty());
}

TEST_F(DemoTest, ValueSpinEditSetsTheWheelThroughItsRange)
{
    struct TCase
    {
        const char* Text;
        int Value;
    };
    // Each case starts from 42, so a 0 proves the text was read as 0 rather than ignored.
    // "12345678" clamps to Max 9999999, while "99999999999" gives 0, not Max; "-5" and the other
    // non-numbers all end at 0.
    const TCase cases[] = {
        {"123", 123}, {"-", 0},   {"-5", 0}, {"12345678", 9999999}, {"", 0},
        {"+7", 7},    {"1.5", 0}, {"+", 0},  {"99999999999", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // ASSERT here stops the loop if the reset itself did not reach the wheel.
        Form->SpinEdit1->SetText(QStringLiteral("42"));
        ASSERT_EQ(Form->QorWheel1->Value(), 42);
        Form->SpinEdit1->SetText(QString::fromLatin1(c.Text));
        EXPECT_EQ(Form->QorWheel1->Value(), c.Value);
    }
}

TEST_F(DemoTest, TypingSendsEveryIntermediateNumber)
{
    std::vector<int> seen;
    // Every OnChange records the wheel's value at that moment.
    Form->QorWheel1->SetOnChange(
        [&seen, this](TObject*) { seen.push_back(Form->QorWheel1->Value()); });
    QLineEdit* editor = Editor(Form->SpinEdit1);
    editor->selectAll();
    // keyClicks sends one key per character, and each keystroke changes the wheel: 1, then 12,
    // then 123.
    QTest::keyClicks(editor, QStringLiteral("123"));
    EXPECT_EQ(seen, (std::vector<int>{1, 12, 123}));
    EXPECT_EQ(Digits(Form->QorWheel1), "0000123");

    // Letters never reach the text.
    QTest::keyClicks(editor, QStringLiteral("x"));
    EXPECT_EQ(Form->SpinEdit1->Text(), QStringLiteral("123"));

    // Half-typed text stays as typed when the focus leaves, with no change of its own.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->SpinEdit1->SetFocus();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("-"));
    seen.clear();
    Form->SpinEdit2->SetFocus();
    // Return reaches the editor after it has lost focus; it must neither commit "-" as a number
    // nor send a change.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Form->SpinEdit1->Text(), QStringLiteral("-"));
    EXPECT_TRUE(seen.empty());
}

TEST_F(DemoTest, ArrowKeysAndButtonsStepByOne)
{
    TSpinEdit* edit = Form->SpinEdit1;
    edit->SetText(QStringLiteral("10"));
    QTest::keyClick(Editor(edit), Qt::Key_Up);
    // Up and Down step the text by one, and the wheel follows each step.
    EXPECT_EQ(Form->QorWheel1->Value(), 11);
    QTest::keyClick(Editor(edit), Qt::Key_Down);
    QTest::keyClick(Editor(edit), Qt::Key_Down);
    EXPECT_EQ(Form->QorWheel1->Value(), 9);
    // Page keys are no steps of this box.
    QTest::keyClick(Editor(edit), Qt::Key_PageUp);
    EXPECT_EQ(Form->QorWheel1->Value(), 9);

    QWidget* box = Box(edit);
    // Four pixels in from the right edge, at the top and at the bottom, lie on the box's up and
    // down buttons.
    const QPoint up(box->width() - 4, 4), down(box->width() - 4, box->height() - 4);
    QTest::mouseClick(box, Qt::LeftButton, {}, up);
    EXPECT_EQ(Form->QorWheel1->Value(), 10);
    QTest::mouseClick(box, Qt::LeftButton, {}, down);
    QTest::mouseClick(box, Qt::LeftButton, {}, down);
    EXPECT_EQ(Form->QorWheel1->Value(), 8);
    // Without limits a step goes below the range of the wheel, which clamps.
    edit->SetText(QStringLiteral("0"));
    QTest::keyClick(Editor(edit), Qt::Key_Down);
    // The text shows -1 while the wheel, whose Min is 0, holds 0.
    EXPECT_EQ(edit->Text(), QStringLiteral("-1"));
    EXPECT_EQ(Form->QorWheel1->Value(), 0);
}

TEST_F(DemoTest, DelaySpinEditSetsAllThreeDelaysUnlessNegative)
{
    struct TCase
    {
        const char* Text;
        int Delay;
    };
    // The cases run in order: "-1" follows "250" and leaves all three at 250, while "" and "-"
    // read as 0.
    const TCase cases[] = {{"250", 250}, {"-1", 250}, {"", 0}, {"1000", 1000}, {"-", 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Form->SpinEdit2->SetText(QString::fromLatin1(c.Text));
        EXPECT_EQ(Form->QorWheel1->SpinDelay(), c.Delay);
        EXPECT_EQ(Form->QorRoller1->SpinDelay(), c.Delay);
        EXPECT_EQ(Form->QorFloatWheel1->SpinDelay(), c.Delay);
    }
}

TEST_F(DemoTest, BorderStyleGroupSetsBothWheelsOnly)
{
    // Pictures taken before the click let the test see that the wheel is drawn anew and the roller
    // is not.
    const QImage roller = Form->QorRoller1->grab().toImage();
    const QImage wheel = Form->QorWheel1->grab().toImage();
    // Item 2 of the border group is bsRaised; item 0, further down, is bsFlat.
    QTest::mouseClick(Form->RadioGroup1->Button(2), Qt::LeftButton);
    EXPECT_EQ(Form->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(Form->QorWheel1->BorderStyle(), bsRaised);
    EXPECT_EQ(Form->QorFloatWheel1->BorderStyle(), bsRaised);
    EXPECT_NE(Form->QorWheel1->grab().toImage(), wheel);
    EXPECT_EQ(Form->QorRoller1->grab().toImage(), roller);

    QTest::mouseClick(Form->RadioGroup1->Button(0), Qt::LeftButton);
    EXPECT_EQ(Form->QorWheel1->BorderStyle(), bsFlat);
    EXPECT_EQ(Form->QorFloatWheel1->BorderStyle(), bsFlat);
}

TEST_F(DemoTest, SelectedItemClickedAgainRunsNoHandler)
{
    // Set behind the groups' backs: a handler that ran would put back what they show.
    Form->QorWheel1->SetBorderStyle(bsFlat);
    Form->QorWheel1->SetSpinStyle(NoSpin);
    // Item 1 and item 3 are the ones already selected, as the start state shows.
    QTest::mouseClick(Form->RadioGroup1->Button(1), Qt::LeftButton);
    QTest::mouseClick(Form->RadioGroup2->Button(3), Qt::LeftButton);
    EXPECT_EQ(Form->QorWheel1->BorderStyle(), bsFlat);
    EXPECT_EQ(Form->QorWheel1->SpinStyle(), NoSpin);
}

TEST_F(DemoTest, ArrowKeysInARadioGroupPickAndRunTheHandler)
{
    QAbstractButton* ctl3d = Form->RadioGroup1->Button(1);
    // Down moves the selection from item 1 to item 2 and runs the group's handler, which the float
    // wheel's raised border shows.
    QTest::keyClick(ctl3d, Qt::Key_Down);
    EXPECT_EQ(Form->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(Form->QorFloatWheel1->BorderStyle(), bsRaised);
    // Round the end to the first item.
    QTest::keyClick(Form->RadioGroup1->Button(2), Qt::Key_Down);
    EXPECT_EQ(Form->QorWheel1->BorderStyle(), bsFlat);
}

TEST_F(DemoTest, SpinStyleGroupSetsBothWheelsAndNotTheRoller)
{
    QTest::mouseClick(Form->RadioGroup2->Button(0), Qt::LeftButton);
    EXPECT_EQ(Form->QorWheel1->SpinStyle(), NoSpin);
    EXPECT_EQ(Form->QorFloatWheel1->SpinStyle(), NoSpin);
    // The roller keeps its SpinOptimal whatever the group picks.
    EXPECT_EQ(Form->QorRoller1->SpinStyle(), SpinOptimal);
    // Without a spin the new value shows at once.
    Form->SpinEdit1->SetText(QStringLiteral("4711"));
    // Spinning is false right after SetText, so no count was started.
    EXPECT_FALSE(Form->QorWheel1->Spinning());
    EXPECT_EQ(Digits(Form->QorWheel1), "0004711");

    // Item 5 of the spin-style group is SpinOptimalBackward.
    QTest::mouseClick(Form->RadioGroup2->Button(5), Qt::LeftButton);
    EXPECT_EQ(Form->QorWheel1->SpinStyle(), SpinOptimalBackward);
    EXPECT_EQ(Form->QorFloatWheel1->SpinStyle(), SpinOptimalBackward);
}

TEST_F(DemoTest, FontDialogCancelKeepsTheWheelFontAndConfirmTakesTheChoice)
{
    TFont before;
    before.Assign(Form->QorWheel1->Font());
    TFont offered;
    // The hook stands in for the real dialog: it records the font it is offered, changes every
    // field of it and then answers false, as a cancel.
    TFontDialog::SetExecuteHook([&offered](TFont& Chosen) {
        offered.Assign(&Chosen);
        Chosen.SetName(QStringLiteral("DejaVu Serif"));
        Chosen.SetStyle(fsBold);
        Chosen.SetColor(clRed);
        Chosen.SetHeight(-40);
        return false;
    });
    // Click() on the control runs the handler; the second half clicks the inner Qt button with the
    // mouse, so both ways in are covered.
    Form->Button1->Click();
    // The dialog was handed a copy of the wheel's font, and a cancel keeps it.
    EXPECT_EQ(offered.Name(), before.Name());
    EXPECT_EQ(offered.Color(), before.Color());
    const TFont* font = Form->QorWheel1->Font();
    EXPECT_EQ(font->Name(), before.Name());
    EXPECT_EQ(font->Style(), before.Style());
    EXPECT_EQ(font->Color(), before.Color());
    EXPECT_EQ(font->Height(), before.Height());

    TFontDialog::SetExecuteHook([](TFont& Chosen) {
        Chosen.SetName(QStringLiteral("DejaVu Serif"));
        Chosen.SetStyle(fsBold | fsItalic);
        Chosen.SetColor(clRed);
        Chosen.SetHeight(-40);
        return true;
    });
    QTest::mouseClick(Form->Button1->findChild<QAbstractButton*>(), Qt::LeftButton);
    EXPECT_EQ(font->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font->Style(), fsBold | fsItalic);
    EXPECT_EQ(font->Color(), clRed);
    // The layout keeps the digits' size.
    EXPECT_EQ(font->Height(), before.Height());
    // Only the integer wheel takes the new font; the other two keep their own.
    EXPECT_NE(Form->QorFloatWheel1->Font()->Color(), clRed);
    EXPECT_NE(Form->QorRoller1->Font()->Color(), clRed);
}

TEST_F(DemoTest, ColorDialogCancelKeepsTheWheelColourAndConfirmTakesTheChoice)
{
    // Seeded with a colour no case expects, so the check below shows that the hook really ran.
    TColor offered = 0x123456;
    TColorDialog::SetExecuteHook([&offered](TColor& Chosen) {
        offered = Chosen;
        Chosen = clNavy;
        return false;
    });
    Form->Button2->Click();
    // The dialog is offered the wheel's current colour, black.
    EXPECT_EQ(offered, clBlack);
    EXPECT_EQ(Form->QorWheel1->Color(), clBlack);

    TColorDialog::SetExecuteHook([](TColor& Chosen) {
        Chosen = clNavy;
        return true;
    });
    QTest::mouseClick(Form->Button2->findChild<QAbstractButton*>(), Qt::LeftButton);
    // Only the integer wheel takes navy; the other two stay black.
    EXPECT_EQ(Form->QorWheel1->Color(), clNavy);
    EXPECT_EQ(Form->QorFloatWheel1->Color(), clBlack);
    EXPECT_EQ(Form->QorRoller1->Color(), clBlack);
}

TEST_F(DemoTest, RealDialogsWriteBackOnlyWhenConfirmed)
{
    const QString name = Form->QorWheel1->Font()->Name();
    // WhenModal is set up before Click, since Click does not return until the dialog closes.
    WhenModal([](QWidget* Dialog) {
        // The font dialog sits inside the modal widget, while the colour dialog further down is
        // the modal widget itself.
        auto* picker = Dialog->findChild<QFontDialog*>();
        picker->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 30, QFont::Bold));
        static_cast<QDialog*>(Dialog)->reject();
    });
    Form->Button1->Click();
    // Rejecting keeps the old font name although another font was picked.
    EXPECT_EQ(Form->QorWheel1->Font()->Name(), name);

    // Escape in the font list closes the whole dialog, as a cancel.
    bool stillOpen = false;
    WhenModal([&stillOpen](QWidget* Dialog) {
        auto* picker = Dialog->findChild<QFontDialog*>();
        picker->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 30, QFont::Bold));
        QTest::keyClick(picker, Qt::Key_Escape);
        // The zero timeout runs after the Escape has been handled; a dialog still open is rejected
        // here so the test cannot hang, and stillOpen records the failure.
        QTimer::singleShot(0, Dialog, [&stillOpen, Dialog] {
            stillOpen = QApplication::activeModalWidget() == Dialog;
            if (stillOpen) static_cast<QDialog*>(Dialog)->reject();
        });
    });
    Form->Button1->Click();
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(Form->QorWheel1->Font()->Name(), name);

    WhenModal([](QWidget* Dialog) {
        auto* picker = Dialog->findChild<QFontDialog*>();
        picker->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 30, QFont::Bold));
        static_cast<QDialog*>(Dialog)->accept();
    });
    Form->Button1->Click();
    EXPECT_EQ(Form->QorWheel1->Font()->Name(), QStringLiteral("DejaVu Serif"));
    // Bold alone: the chosen QFont had weight Bold and no italic.
    EXPECT_EQ(Form->QorWheel1->Font()->Style(), fsBold);

    WhenModal([](QWidget* Dialog) {
        static_cast<QColorDialog*>(Dialog)->setCurrentColor(Qt::red);
        static_cast<QDialog*>(Dialog)->reject();
    });
    Form->Button2->Click();
    // Rejecting leaves black although red was chosen.
    EXPECT_EQ(Form->QorWheel1->Color(), clBlack);

    WhenModal([](QWidget* Dialog) {
        static_cast<QColorDialog*>(Dialog)->setCurrentColor(Qt::red);
        static_cast<QDialog*>(Dialog)->accept();
    });
    Form->Button2->Click();
    EXPECT_EQ(Form->QorWheel1->Color(), clRed);
}

TEST_F(DemoTest, AFailingHandlerIsReportedAndTheWindowGoesOn)
{
    // SetMin(-1) throws; the next change sets the wheel's value, and the ENegative that raises
    // reaches the exception handler instead of leaving SetText.
    EXPECT_THROW(Form->QorWheel1->SetMin(-1), ENegative);
    Form->SpinEdit1->SetText(QStringLiteral("5"));
    EXPECT_EQ(Failures, std::vector<std::string>{"TQorWheel cannot handle negative numbers"});

    // A later handler still runs, and no second failure is recorded.
    Form->SpinEdit2->SetText(QStringLiteral("7"));
    EXPECT_EQ(Form->QorFloatWheel1->SpinDelay(), 7);
    EXPECT_EQ(Failures.size(), 1u);
}

TEST_F(DemoTest, TabVisitsTheControlsInTheirStoredOrder)
{
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    TForm1& f = *Form;
    f.SpinEdit1->SetFocus();
    // Within a radio group the focus goes to the selected item.
    const std::vector<QWidget*> expected = {
        f.QorWheel1,
        f.RadioGroup1->Button(1),
        Box(f.SpinEdit2),
        f.RadioGroup2->Button(3),
        f.QorRoller1,
        f.Button1->findChild<QAbstractButton*>(),
        f.Button2->findChild<QAbstractButton*>(),
        f.BitBtn1->findChild<QAbstractButton*>(),
        f.QorFloatWheel1,
        Box(f.SpinEdit1),
    };
    // The spin edit hands its focus to the box around its editor.
    ASSERT_EQ(QApplication::focusWidget(), Box(f.SpinEdit1));
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

// Tab from the roller to "Change Font", "Change Color" and Close: a focused button answers
// Return and Enter, as on the platform, and Space as before.
TEST_F(DemoTest, AFocusedButtonAnswersReturnEnterAndSpace)
{
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    int fonts = 0, colours = 0;
    TFontDialog::SetExecuteHook([&fonts](TFont&) {
        ++fonts;
        return false;
    });
    TColorDialog::SetExecuteHook([&colours](TColor&) {
        ++colours;
        return false;
    });
    QWidget* changeFont = Form->Button1->findChild<QAbstractButton*>();
    QWidget* changeColor = Form->Button2->findChild<QAbstractButton*>();
    // Each of the three keys presses both buttons once, so each hook counts 3.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        Form->QorRoller1->SetFocus();
        // Keys go to the window, so they reach whatever holds the focus, as a user's keys would.
        QTest::keyClick(Form->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), changeFont);
        QTest::keyClick(Form->windowHandle(), key);
        QTest::keyClick(Form->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), changeColor);
        QTest::keyClick(Form->windowHandle(), key);
    }
    EXPECT_EQ(fonts, 3);
    EXPECT_EQ(colours, 3);
    EXPECT_TRUE(Failures.empty());
}

TEST_F(DemoTest, ReturnOnCloseEndsTheMessageLoop)
{
    TApplication application;
    TForm1* form = nullptr;
    // CreateForm fills in the pointer and makes the form the application's main form.
    application.CreateForm(form);
    // The zero timeout fires only once Run has started the message loop.
    QTimer::singleShot(0, form, [form] {
        QWidget* close = form->BitBtn1->findChild<QAbstractButton*>();
        close->setFocus(Qt::TabFocusReason);
        QTest::keyClick(close, Qt::Key_Return);
    });
    // Run returns 0 once the loop ends.
    EXPECT_EQ(application.Run(), 0);
    // Terminated is set once the loop ends this way.
    EXPECT_TRUE(application.Terminated());
}

TEST_F(DemoTest, CloseEndsTheMessageLoopAndNothingElse)
{
    TApplication application;
    TForm1* form = nullptr;
    application.CreateForm(form);
    ASSERT_EQ(application.MainForm(), form);
    bool clicked = false;
    // OnClick is replaced by a flag: Close must end the loop without running it.
    form->BitBtn1->SetOnClick([&clicked](TObject*) { clicked = true; });

    QTimer::singleShot(0, form, [form] {
        QTest::mouseClick(form->BitBtn1->findChild<QAbstractButton*>(), Qt::LeftButton);
    });
    EXPECT_EQ(application.Run(), 0);
    EXPECT_TRUE(application.Terminated());
    EXPECT_FALSE(clicked);
    // The window is still shown; only the loop has ended.
    EXPECT_TRUE(form->isVisible());

    // The close box goes the same way.
    TApplication again;
    TForm1* second = nullptr;
    again.CreateForm(second);
    QTimer::singleShot(0, second, [second] { second->close(); });
    EXPECT_EQ(again.Run(), 0);
    EXPECT_TRUE(again.Terminated());
}

TEST_F(DemoTest, ShutdownDestroysLastCreatedFirstAndStopsTheTimingThread)
{
    std::vector<std::string> order;
    std::vector<int> registered;
    std::vector<TComponent*> components;
    // Taken while the form still holds them all, before destruction begins.
    for (int i = 0; i < Form->ComponentCount(); ++i)
        components.push_back(Form->Components(i));
    bool allDestroying = true;
    for (TComponent* component : components) {
        auto* object = dynamic_cast<QObject*>(component);
        // The name is captured at connect time, since destroyed is emitted from the QObject
        // destructor after the component's own members are gone.
        QObject::connect(object, &QObject::destroyed, [&, component, name = component->Name()] {
            // Before the first goes, every component knows that it is going.
            if (order.empty())
                for (TComponent* other : components)
                    if (other != component)
                        allDestroying &= other->ComponentState().Contains(csDestroying);
            order.push_back(name);
            // TimingThread is null once the thread has ended, so it is checked before
            // RegisteredCount.
            registered.push_back(TimingThread ? TQorTimingThread::RegisteredCount() : 0);
        });
    }
    Form.reset();

    const std::vector<std::string> expected = {
        "QorFloatWheel1", "BitBtn1",     "Button2",   "Button1",      "QorRoller1",  "RadioGroup2",
        "SpinEdit2",      "RadioGroup1", "QorWheel1", "SpinEdit1",    "Label5",      "Label4",
        "Label3",         "Label2",      "Label1",    "ColorDialog1", "FontDialog1",
    };
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(allDestroying);
    // Decimal wheel, roller, integer wheel; the last one ends the timing thread.
    EXPECT_EQ(registered[0], 2);
    EXPECT_EQ(registered[4], 1);
    EXPECT_EQ(registered[8], 0);
    EXPECT_EQ(TimingThread, nullptr);
}

} // namespace
