// The demonstration window: one control of each kind, driven by spin edits, radio groups and
// the standard font and colour dialogs. Its layout is read from WheelT1.txt.
#pragma once

#include <QorWheel/Dialogs.h>
#include <QorWheel/Forms.h>
#include <QorWheel/QorWheel.h>
#include <QorWheel/StdCtrls.h>

class TForm1 : public TForm
{
    Q_OBJECT
    // The published fields: the reader sets each to the component of its name.
    Q_PROPERTY(TSpinEdit* SpinEdit1 MEMBER SpinEdit1)
    Q_PROPERTY(TQorWheel* QorWheel1 MEMBER QorWheel1)
    Q_PROPERTY(TRadioGroup* RadioGroup1 MEMBER RadioGroup1)
    Q_PROPERTY(TSpinEdit* SpinEdit2 MEMBER SpinEdit2)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(TRadioGroup* RadioGroup2 MEMBER RadioGroup2)
    Q_PROPERTY(TLabel* Label2 MEMBER Label2)
    Q_PROPERTY(TLabel* Label3 MEMBER Label3)
    Q_PROPERTY(TQorRoller* QorRoller1 MEMBER QorRoller1)
    Q_PROPERTY(TLabel* Label4 MEMBER Label4)
    Q_PROPERTY(TFontDialog* FontDialog1 MEMBER FontDialog1)
    Q_PROPERTY(TColorDialog* ColorDialog1 MEMBER ColorDialog1)
    Q_PROPERTY(TButton* Button1 MEMBER Button1)
    Q_PROPERTY(TButton* Button2 MEMBER Button2)
    Q_PROPERTY(TBitBtn* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(TQorFloatWheel* QorFloatWheel1 MEMBER QorFloatWheel1)
    Q_PROPERTY(TLabel* Label5 MEMBER Label5)
public:
    // Reads the window from its stored description.
    explicit TForm1(TComponent* AOwner);
    // The window with no components yet, for tools that read other descriptions into it.
    struct TUnread
    {
    };
    TForm1(TComponent* AOwner, TUnread);

    TSpinEdit* SpinEdit1 = nullptr;
    TQorWheel* QorWheel1 = nullptr;
    TRadioGroup* RadioGroup1 = nullptr;
    TSpinEdit* SpinEdit2 = nullptr;
    TLabel* Label1 = nullptr;
    TRadioGroup* RadioGroup2 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TQorRoller* QorRoller1 = nullptr;
    TLabel* Label4 = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TQorFloatWheel* QorFloatWheel1 = nullptr;
    TLabel* Label5 = nullptr;

    // The published handlers, bound by name from the description.
    Q_INVOKABLE void SpinEdit1Change(TObject* Sender);
    Q_INVOKABLE void RadioGroup1Click(TObject* Sender);
    Q_INVOKABLE void SpinEdit2Change(TObject* Sender);
    Q_INVOKABLE void RadioGroup2Click(TObject* Sender);
    Q_INVOKABLE void Button1Click(TObject* Sender);
    Q_INVOKABLE void Button2Click(TObject* Sender);
};

// The one window of the program, the application's main form.
extern TForm1* Form1;

// Whether every control of Form has come to rest: what a picture of the window waits for.
bool Settled(const TForm1& Form);
