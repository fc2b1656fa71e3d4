/*
 * The form's construction and handlers: the main constructor first runs the unread one, which
 * registers the control classes, then reads the stored description that fills the published fields
 * and binds the handlers by name. Each handler copies one edit's or group's value onto the
 * controls, and Settled asks each of the three controls whether it is still spinning.
 */
#include "WheelT1.h"

#include <QorWheel/QorWheelForms.h>

TForm1* Form1 = nullptr;

bool Settled(const TForm1& Form)
{
    return !Form.QorWheel1->Spinning() && !Form.QorRoller1->Spinning() &&
           !Form.QorFloatWheel1->Spinning();
}

// Delegating puts RegisterQorWheelClasses before ReadComponentRes, so the classes are registered
// before the description names them.
TForm1::TForm1(TComponent* AOwner) : TForm1(AOwner, TUnread{})
{
    ReadComponentRes(QStringLiteral(":/WheelT1.txt"));
    // The stored description stays as designed; its labels name their controls from here.
    Label1->SetFocusControl(SpinEdit2);
    Label2->SetFocusControl(SpinEdit1);
    Label3->SetFocusControl(QorWheel1);
    Label4->SetFocusControl(QorRoller1);
    Label5->SetFocusControl(QorFloatWheel1);
}

TForm1::TForm1(TComponent* AOwner, TUnread) : TForm(AOwner)
{
    RegisterQorWheelClasses();
}

void TForm1::SpinEdit1Change(TObject*)
{
    QorWheel1->SetValue(SpinEdit1->Value());
}

void TForm1::RadioGroup1Click(TObject*)
{
    // ItemIndex is cast straight to TBorderStyle, so the group's items must follow the order of
    // that enum.
    QorWheel1->SetBorderStyle(static_cast<TBorderStyle>(RadioGroup1->ItemIndex()));
    QorFloatWheel1->SetBorderStyle(static_cast<TBorderStyle>(RadioGroup1->ItemIndex()));
}

void TForm1::SpinEdit2Change(TObject*)
{
    // A negative value is ignored, and every control keeps the delay it had.
    if (SpinEdit2->Value() < 0) return;
    QorWheel1->SetSpinDelay(SpinEdit2->Value());
    QorRoller1->SetSpinDelay(SpinEdit2->Value());
    QorFloatWheel1->SetSpinDelay(SpinEdit2->Value());
}

void TForm1::RadioGroup2Click(TObject*)
{
    // The same cast rule holds for TSpinStyle; the roller is not given a spin style.
    QorWheel1->SetSpinStyle(static_cast<TSpinStyle>(RadioGroup2->ItemIndex()));
    QorFloatWheel1->SetSpinStyle(static_cast<TSpinStyle>(RadioGroup2->ItemIndex()));
}

void TForm1::Button1Click(TObject*)
{
    FontDialog1->SetFont(QorWheel1->Font());
    // Whatever Execute returns, the dialog's font, seeded from the wheel just before, is set back
    // on the wheel.
    FontDialog1->Execute();
    QorWheel1->SetFont(FontDialog1->Font());
}

void TForm1::Button2Click(TObject*)
{
    ColorDialog1->SetColor(QorWheel1->Color());
    ColorDialog1->Execute();
    QorWheel1->SetColor(ColorDialog1->Color());
}
