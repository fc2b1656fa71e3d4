// Reading stored form descriptions: values in stored order through the writers, the loading
// state, names, fields and handlers, scaling, and clear failures that leave nothing behind.
#include <QorWheel/FormReader.h>
#include <QorWheel/Forms.h>
#include <QorWheel/Menus.h>
#include <QorWheel/QorWheel.h>
#include <QorWheel/QorWheelForms.h>
#include <QorWheel/StdCtrls.h>

#include "NamedRows.h"
#include "RollerProbe.h"
#include "UnqualifiedNames.h"
#include "WheelT1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMetaProperty>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Shared record of what the probes and the probe form see: each writer call and each Loaded
// appends one entry. SetUp clears it, and some tests clear it again so that an expectation covers
// only what followed.
std::vector<std::string> Log;
// Count of live TProbe objects, raised by the constructor and lowered by the destructor. After a
// failed read, BrokenDescriptionTest expects it back at zero, so any probe that is not destroyed
// shows up here.
int ProbesAlive = 0;

// Builds the suffix that shows the loading state at the moment of a log entry. With both csLoading
// and csReading set it gives " [LR]", which is what property writers see inside the reader. With
// only csLoading it gives " [L]", as in Loaded. With neither flag set it gives an empty string.
std::string StateTag(const TComponent* Component)
{
    const TComponentState state = Component->ComponentState();
    std::string tag;
    if (state.Contains(csLoading)) tag += 'L';
    if (state.Contains(csReading)) tag += 'R';
    // Giving back an empty string rather than " []" keeps entries made after loading free of a
    // bracket.
    return tag.empty() ? "" : " [" + tag + "]";
}

} // namespace

// Records every value it is given, with the loading state at that moment.
class TProbe : public TCustomControl
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Number READ Number WRITE SetNumber)
    Q_PROPERTY(qint8 Small READ Small WRITE SetSmall)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
    Q_PROPERTY(Qor::TSpinStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(long double Extended READ Extended WRITE SetExtended)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(bool Busy READ Busy)
public:
    // Counting in the constructor and destructor, and nowhere else, makes ProbesAlive equal to the
    // number of probes the reader made and has not yet destroyed.
    explicit TProbe(TComponent* AOwner) : TCustomControl(AOwner) { ++ProbesAlive; }
    ~TProbe() override { --ProbesAlive; }

    int Number() const { return FNumber; }
    // Records before the check, so a rejected value such as -1 still appears in Log. The exception
    // is how the WriterFails case makes the reader report "no negative numbers here". FNumber
    // keeps its earlier value when the writer throws.
    void SetNumber(int Value)
    {
        Record("Number=" + std::to_string(Value));
        if (Value < 0) throw Exception("no negative numbers here");
        FNumber = Value;
    }
    qint8 Small() const { return FSmall; }
    // The assignment inside the call stores the value before it is formatted. std::to_string
    // promotes qint8 to int, so -128 is logged as a number and not as a character.
    void SetSmall(qint8 Value) { Record("Small=" + std::to_string(FSmall = Value)); }
    bool Flag() const { return FFlag; }
    // Stores and logs in one expression; a boolean is written as 1 or 0, so "Flag = True" logs
    // "Flag=1".
    void SetFlag(bool Value) { Record(std::string("Flag=") + ((FFlag = Value) ? "1" : "0")); }
    QString Text() const { return FText; }
    void SetText(const QString& Value) { Record("Text=" + (FText = Value).toStdString()); }
    QStringList Lines() const { return FLines; }
    // Joins the items with '|', so the stored list ('Flat' 'Ctl3D' 'Raised'), even when it is
    // split over two lines, logs as Flat|Ctl3D|Raised.
    void SetLines(const QStringList& Value)
    {
        FLines = Value;
        Record("Lines=" + Value.join(u'|').toStdString());
    }
    // Passes the value to the base writer first, then logs it in decimal. That is why the first
    // test expects the named colour clWhite to appear as 16777215 and the plain 255 to appear
    // unchanged.
    void SetColor(TColor Value)
    {
        TCustomControl::SetColor(Value);
        Record("Color=" + std::to_string(Value));
    }
    TSpinStyle Style() const { return FStyle; }
    // Logs the enumerator as its number; the first test expects SpinBackward to come out as 2.
    void SetStyle(TSpinStyle Value) { Record("Style=" + std::to_string(FStyle = Value)); }
    long double Extended() const { return FExtended; }
    // Logs only the word "Extended", because the exact long double value is checked through the
    // getter and not by text.
    void SetExtended(long double Value)
    {
        FExtended = Value;
        Record("Extended");
    }
    // Calls the base writer before logging, so the control's real geometry is already updated when
    // the entry is made, and the scaling and size tests read it back.
    void SetWidth(int Value)
    {
        TCustomControl::SetWidth(Value);
        Record("Width=" + std::to_string(Value));
    }
    void SetHeight(int Value)
    {
        TCustomControl::SetHeight(Value);
        Record("Height=" + std::to_string(Value));
    }
    // This property has READ but no WRITE, which is what lets the ReadOnly case expect "Busy =
    // True" to be refused as read-only.
    bool Busy() const { return false; }

    // SetUp registers this setter for the stored event name OnPing, so "OnPing = Probe1Ping"
    // reaches the probe through it.
    void SetOnPing(TNotifyEvent Handler) { FOnPing = std::move(Handler); }
    // Calls the bound handler with the probe as the sender; with no handler bound it does nothing.
    void Ping()
    {
        if (FOnPing) FOnPing(this);
    }

    // Logs before calling the base, so the entry carries the state on entry to Loaded. The tests
    // expect csLoading still set there, while csReading is no longer set.
    void Loaded() override
    {
        Record("Loaded");
        TCustomControl::Loaded();
    }

private:
    // Each entry reads Name.What plus the state tag, for example "Probe1.Width=97 [LR]". Name() is
    // the name the reader has given the probe by the time the first value is written.
    void Record(const std::string& What) { Log.push_back(Name() + "." + What + StateTag(this)); }

    int FNumber = 0;
    qint8 FSmall = 0;
    bool FFlag = false;
    QString FText;
    QStringList FLines;
    // Its default is SpinOptimal, so a description that stores no Style leaves the probe at that
    // value.
    TSpinStyle FStyle = SpinOptimal;
    long double FExtended = 0;
    TNotifyEvent FOnPing;
};

// A form whose fields are published as MEMBER properties, so the reader can put each created
// component into the field of the same name. Label1 lets the broken cases check that a field
// filled before a failure is set back to null.
class TProbeForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TProbe* Probe1 MEMBER Probe1)
    Q_PROPERTY(TProbe* Probe2 MEMBER Probe2)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
public:
    using TForm::TForm;

    TProbe* Probe1 = nullptr;
    TProbe* Probe2 = nullptr;
    TLabel* Label1 = nullptr;

    // Q_INVOKABLE makes the handler visible to the meta-object, which is how "OnPing = Probe1Ping"
    // is found by name. It logs the sender's name to show which control fired.
    Q_INVOKABLE void Probe1Ping(TObject* Sender)
    {
        Log.push_back("Probe1Ping from " + dynamic_cast<TComponent*>(Sender)->Name());
    }
    // These two handlers are bound from the stored OnChange and OnClick of the standard controls.
    // They log plain names so the test can check their order.
    Q_INVOKABLE void EditChange(TObject*) { Log.push_back("EditChange"); }
    Q_INVOKABLE void GroupClick(TObject*) { Log.push_back("GroupClick"); }

    // Logs before calling the base, like TProbe::Loaded. The tests show the form's entry coming
    // before its components' entries.
    void Loaded() override
    {
        Log.push_back(Name() + ".Loaded" + StateTag(this));
        TForm::Loaded();
    }
};

// A handler of every event type of the unit's controls. Each writes down its name and its
// sender's, and uses what it gets by reference, so that a test sees it arrive.
class TEventForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(TCustomControl* Control1 MEMBER Control1)
    Q_PROPERTY(TQorRoller* Other MEMBER Other)
public:
    using TForm::TForm;

    // Filled by the reader from the components named Control1 and Other. The event cases fire on
    // Control1 and use Other as the far end of drags, moves and focus changes.
    TCustomControl* Control1 = nullptr;
    TQorRoller* Other = nullptr;
    // Separate from the global Log and owned by each form. EventBindingTest clears it after
    // showing the form, so only what the fired action caused is counted.
    std::vector<std::string> Fired;

    Q_INVOKABLE void Notify(TObject* Sender) { Note("Notify", Sender); }
    // Takes the key by reference. Setting it to 0 is what the OnKeyDown case relies on when it
    // expects Value unchanged after an Up key.
    Q_INVOKABLE void Key(TObject* Sender, std::uint16_t& Key, TShiftState)
    {
        Note("Key", Sender);
        Key = 0; // a key cleared here steps nothing
    }
    // Adds the key character to the entry, so pressing X is expected to log "KeyPress x".
    Q_INVOKABLE void KeyPress(TObject* Sender, char& Key)
    {
        Note(std::string("KeyPress ") + Key, Sender);
    }
    // The button is logged as its number. The cases expect 1 for a right-button press and 0 for a
    // left-button release.
    Q_INVOKABLE void Mouse(TObject* Sender, TMouseButton Button, TShiftState, int, int)
    {
        Note("Mouse " + std::to_string(Button), Sender);
    }
    Q_INVOKABLE void MouseMove(TObject* Sender, TShiftState, int, int)
    {
        Note("MouseMove", Sender);
    }
    // Changes the colour only for digit 1. The OnChangeColor case then expects the first roller it
    // finds under the wheel to be clRed.
    Q_INVOKABLE void ChangeColor(TObject* Sender, int CurrentDigit, TColor& Color)
    {
        if (CurrentDigit == 1) Color = clRed;
        Note("ChangeColor", Sender);
    }
    // Hands out a pointer to the form's own Serif font. The OnChangeFont case names that font
    // before resizing and expects a roller to show the name.
    Q_INVOKABLE void ChangeFont(TObject* Sender, int CurrentDigit, TFont*& Font)
    {
        if (CurrentDigit == 1) Font = &Serif;
        Note("ChangeFont", Sender);
    }
    // Accepts a drag only when it comes from Other, which is where DragFromOtherOnto starts its
    // drags.
    Q_INVOKABLE void DragOver(TObject* Sender, TObject* Source, int, int, TDragState, bool& Accept)
    {
        Accept = Source == Other;
        Note("DragOver", Sender);
    }
    Q_INVOKABLE void DragDrop(TObject* Sender, TObject*, int, int) { Note("DragDrop", Sender); }
    Q_INVOKABLE void StartDrag(TObject* Sender, TDragObject*&) { Note("StartDrag", Sender); }
    Q_INVOKABLE void EndDrag(TObject* Sender, TObject*, int, int) { Note("EndDrag", Sender); }

    // A member, so the font whose address ChangeFont hands out lives as long as the form.
    TFont Serif;

private:
    // Each entry is "What from Name", for example "Notify from Control1", which EventCases builds
    // as the expected text.
    void Note(const std::string& What, TObject* Sender)
    {
        Fired.push_back(What + " from " + dynamic_cast<TComponent*>(Sender)->Name());
    }
};

namespace {

// Each test gets a fresh TProbeForm and empty Log. Any test that reads wheels registers those
// classes itself.
class ReaderTest : public ::testing::Test
{
protected:
    // Registers the probe, the roller and the probe's OnPing event before every test, so no test
    // depends on another having run first.
    void SetUp() override
    {
        Log.clear();
        RegisterComponentClass<TProbe>();
        RegisterComponentClass<TQorRoller>();
        RegisterEvent<TProbe>("OnPing", &TProbe::SetOnPing);
    }

    // Every read goes into the fixture's form under the file name Probe.txt. That name starts each
    // error message the broken cases match.
    void Read(const std::string& Text) { ReadForm(&Form, Text, "Probe.txt"); }

    // Built with no parent and reused by every Read in one test.
    TProbeForm Form{nullptr};
};

// Checks that the writers are called in stored order, repeats included: Number and Color are each
// written twice and the later value wins. Every write happens with both flags set. After that
// Loaded runs, the form first.
TEST_F(ReaderTest, AppliesEveryValueInStoredOrderThroughTheWriters)
{
    // A doubled quote inside a string stands for one quote: 'It''s a probe' becomes It's a probe,
    // and 'x = ''y''' becomes x = 'y'. -0 is read as 0, and $7FFFFFFF is read as hex, which gives
    // 2147483647.
    Read(R"(object ProbeForm: TProbeForm
  Caption = 'It''s a probe'
  object Probe1: TProbe
    Width = 97
    Height = 23
    Number = -0
    Small = -128
    Flag = True
    Text = 'x = ''y'''
    Lines = ('Flat' 'Ctl3D'
      'Raised')
    Color = clWhite
    Style = SpinBackward
    Extended = 99999.99
    Number = $7FFFFFFF
    Color = 255
  end
end
)");
    const std::vector<std::string> expected = {
        "Probe1.Width=97 [LR]",
        "Probe1.Height=23 [LR]",
        "Probe1.Number=0 [LR]",
        "Probe1.Small=-128 [LR]",
        "Probe1.Flag=1 [LR]",
        "Probe1.Text=x = 'y' [LR]",
        "Probe1.Lines=Flat|Ctl3D|Raised [LR]",
        "Probe1.Color=16777215 [LR]",
        "Probe1.Style=2 [LR]",
        "Probe1.Extended [LR]",
        "Probe1.Number=2147483647 [LR]",
        "Probe1.Color=255 [LR]",
        "ProbeForm.Loaded [L]",
        "Probe1.Loaded [L]",
    };
    EXPECT_EQ(Log, expected);
    EXPECT_EQ(Form.Caption(), QStringLiteral("It's a probe"));
    ASSERT_NE(Form.Probe1, nullptr);
    EXPECT_EQ(Form.Probe1->Name(), "Probe1");
    EXPECT_EQ(Form.Probe1->parentWidget(), &Form);
    // An exact comparison, so the stored 99999.99 must turn into the same long double that the
    // literal 99999.99L gives.
    EXPECT_EQ(Form.Probe1->Extended(), 99999.99L);
    // After a successful read the reader has cleared csLoading and csReading on the form and on
    // each component.
    EXPECT_TRUE(Form.ComponentState().Empty());
    EXPECT_TRUE(Form.Probe1->ComponentState().Empty());
}

TEST_F(ReaderTest, DecimalsAreTheNearestExtendedWhateverTheLocale)
{
    // A locale with a decimal comma must not change what a stored decimal means.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // Tries a locale whose decimal separator is a comma. If it is not installed, the cases still
    // run in the current locale and the test is marked skipped only at the end.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    struct TCase
    {
        const char* Text;
        long double Expected;
    };
    // Covers a fraction, a whole number with and without ".0", a negative value and exponent
    // notation. Each must equal the long double literal of the same text.
    const TCase cases[] = {
        {"99999.99", 99999.99L}, {"0.1", 0.1L},       {"100.0", 100.0L},
        {"100", 100.0L},         {"-2.675", -2.675L}, {"1e-2", 0.01L},
    };
    for (const TCase& c : cases) {
        Read(std::string("object ProbeForm: TProbeForm\n object Probe1: TProbe\n  Extended = ") +
             c.Text + "\n end\nend\n");
        EXPECT_EQ(Form.Probe1->Extended(), c.Expected) << c.Text;
        // Removes the probe and clears the field before the next read, so each read starts with no
        // component named Probe1.
        delete Form.Probe1;
        Form.Probe1 = nullptr;
    }
    // Restores the saved locale before a possible skip, so later tests see the numeric locale they
    // started with.
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma here; read in the C locale only";
}

// Shows that every value of every nested component is written, depth first in stored order, before
// any Loaded runs. Loaded then goes to the form and to its components in the order they were
// created.
TEST_F(ReaderTest, LoadsEveryComponentBeforeAnyLoadedFormFirst)
{
    Read(R"(object ProbeForm: TProbeForm
  object Probe1: TProbe
    Number = 1
    object Probe2: TProbe
      Number = 2
    end
  end
  object Probe3: TProbe
    Number = 3
  end
end
)");
    const std::vector<std::string> expected = {
        "Probe1.Number=1 [LR]", "Probe2.Number=2 [LR]", "Probe3.Number=3 [LR]",
        "ProbeForm.Loaded [L]", "Probe1.Loaded [L]",    "Probe2.Loaded [L]",
        "Probe3.Loaded [L]",
    };
    EXPECT_EQ(Log, expected);
    // A nested control sits on the one that holds it; all belong to the form.
    ASSERT_NE(Form.Probe2, nullptr);
    EXPECT_EQ(Form.Probe2->parentWidget(), Form.Probe1);
    EXPECT_EQ(Form.Probe2->Owner(), &Form);
    // Probe2's parent widget is Probe1, yet its owner is the form, so the form owns all three
    // probes.
    EXPECT_EQ(Form.ComponentCount(), 3);
}

// Dotted paths set values on a property's own object, such as Font.Color. "Font.Style = []" stores
// an empty set, which reads back as 0.
TEST_F(ReaderTest, BindsHandlersByNameAndNamesFieldsAndFonts)
{
    Read(R"(object ProbeForm: TProbeForm
  Font.Color = clRed
  Font.Height = -14
  Font.Style = [fsBold, fsItalic]
  object Label1: TLabel
    Caption = 'Follows the form'
  end
  object Probe1: TProbe
    Font.Name = 'DejaVu Serif'
    Font.Style = []
    OnPing = Probe1Ping
  end
end
)");
    // Cleared so that only what Ping causes is counted, not the writes and Loaded calls from the
    // read.
    Log.clear();
    Form.Probe1->Ping();
    EXPECT_EQ(Log, std::vector<std::string>{"Probe1Ping from Probe1"});

    // The label follows the form's font; the probe keeps the font it was given.
    ASSERT_NE(Form.Label1, nullptr);
    EXPECT_EQ(Form.Label1->Font()->Color(), clRed);
    EXPECT_EQ(Form.Label1->Font()->Height(), -14);
    EXPECT_EQ(Form.Label1->Font()->Style(), fsBold | fsItalic);
    EXPECT_TRUE(Form.Label1->ParentFont());
    EXPECT_EQ(Form.Probe1->Font()->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Form.Probe1->Font()->Style(), 0);
    EXPECT_FALSE(Form.Probe1->ParentFont());
}

// Event names stored on standard controls are bound during the read but not fired by it. The log
// therefore holds only the form's Loaded; later user changes do fire the handlers.
TEST_F(ReaderTest, StandardControlsTakeTheirStoredStateWithoutEvents)
{
    Read(R"(object ProbeForm: TProbeForm
  object SpinEdit1: TSpinEdit
    Value = 42
    OnChange = EditChange
  end
  object RadioGroup1: TRadioGroup
    Caption = 'Pick'
    ItemIndex = 2
    Items = ('One' 'Two' 'Three')
    OnClick = GroupClick
  end
  object RadioGroup2: TRadioGroup
    ItemIndex = 7
    Items = ('One' 'Two')
  end
end
)");
    // The form is shown before the checks and before clicking, so the controls and buttons are
    // live.
    Form.show();
    auto* edit = Form.findChild<TSpinEdit*>();
    auto* group = Form.findChild<TRadioGroup*>();
    // The selection stored before its items survives them; one beyond them takes the last.
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_TRUE(group->Button(2)->isChecked());
    // Uses creation order: the second TRadioGroup found is RadioGroup2, whose ItemIndex 7 was
    // stored for only two items.
    auto* overshot = Form.findChildren<TRadioGroup*>().at(1);
    // Index 7 with two items comes out as 1, the last valid index.
    EXPECT_EQ(overshot->ItemIndex(), 1);
    EXPECT_TRUE(overshot->Button(1)->isChecked());
    EXPECT_EQ(edit->Value(), 42);
    EXPECT_TRUE(Log == std::vector<std::string>{"ProbeForm.Loaded [L]"});

    Log.clear();
    // After loading, a text change and a click each fire their bound handler, in that order.
    edit->SetText(QStringLiteral("43"));
    group->Button(0)->click();
    EXPECT_EQ(Log, (std::vector<std::string>{"EditChange", "GroupClick"}));
}

// The stored TextHeight is twice the actual one, so every position and size is multiplied by
// actual/(2*actual) = 1/2. Halves round up: Left 30→15, Top 41→20.5→21, Width 97→48.5→49, Height
// 24→12. The form's 400×240 becomes 200×120.
TEST_F(ReaderTest, ScalesPositionsAndSizesByTheFontsTextHeight)
{
    // Stored for a font twice as high as the form's: everything comes out half the size.
    const int actual = Form.ActualTextHeight();
    Read("object ProbeForm: TProbeForm\n"
         " Width = 400\n Height = 240\n TextHeight = " +
         std::to_string(2 * actual) +
         "\n"
         " object Probe1: TProbe\n  Left = 30\n  Top = 41\n  Width = 97\n  Height = 24\n end\n"
         "end\n");
    EXPECT_EQ(Form.Probe1->geometry(), QRect(15, 21, 49, 12));
    EXPECT_EQ(Form.Width(), 200);
    EXPECT_EQ(Form.Height(), 120);
    // After scaling, the form reports the actual text height, not the stored one.
    EXPECT_EQ(Form.TextHeight(), actual);
}

// The test expects Value 12 to end as 9, since it is written before Max. Max = 15 written
// afterwards does not bring the value back to 12.
TEST_F(ReaderTest, RollerReadsItsValueBeforeItsRange)
{
    // Value comes before Max, so a value above 9 meets the default range first.
    Read(R"(object ProbeForm: TProbeForm
  object QorRoller1: TQorRoller
    Value = 12
    Max = 15
    SpinDelay = 0
    SpinStyle = SpinForward
  end
end
)");
    auto* roller = Form.findChild<TQorRoller*>();
    ASSERT_NE(roller, nullptr);
    EXPECT_EQ(roller->Value(), 9);
    EXPECT_EQ(roller->Max(), 15);
    EXPECT_EQ(roller->SpinDelay(), 0);
    EXPECT_EQ(roller->SpinStyle(), SpinForward);
    // Loading shows the stored value at once, without a roll.
    EXPECT_FALSE(roller->Spinning());
}

// One broken description. Name becomes the test's name, Text holds the lines added after Label1,
// and Message is the start of the expected error.
struct TBrokenCase
{
    const char* Name;
    const char* Text;
    const char* Message;
};

// Uses the ReaderTest fixture, so each case reads into a fresh probe form with Log cleared.
class BrokenDescriptionTest : public ReaderTest, public ::testing::WithParamInterface<TBrokenCase>
{
};

// Every case creates Label1 first, so that a failure has something to take back.
const TBrokenCase BrokenCases[] = {
    {"UnknownClass", "  object Probe1: TNoSuchThing\n  end\n",
     "Probe.txt line 5: Probe1: unknown class TNoSuchThing"},
    {"UnknownProperty", "  object Probe1: TProbe\n    Numbr = 1\n  end\n",
     "Probe.txt line 6: Probe1.Numbr: unknown property"},
    {"UnknownHandler", "  object Probe1: TProbe\n    OnPing = Probe1Pong\n  end\n",
     "Probe.txt line 6: Probe1.OnPing: the form has no handler Probe1Pong"},
    {"HandlerNotAName", "  object Probe1: TProbe\n    OnPing = 'Probe1Ping'\n  end\n",
     "Probe.txt line 6: Probe1.OnPing: the name of a handler expected"},
    {"StringForInteger", "  object Probe1: TProbe\n    Number = 'seven'\n  end\n",
     "Probe.txt line 6: Probe1.Number: an integer expected, found the string 'seven'"},
    {"DecimalForInteger", "  object Probe1: TProbe\n    Number = 1.5\n  end\n",
     "Probe.txt line 6: Probe1.Number: an integer expected, found 1.5"},
    {"IntegerOutOfRange", "  object Probe1: TProbe\n    Small = 128\n  end\n",
     "Probe.txt line 6: Probe1.Small: 128 is out of range"},
    {"UnknownEnum", "  object Probe1: TProbe\n    Style = SpinSideways\n  end\n",
     "Probe.txt line 6: Probe1.Style: SpinSideways is none of NoSpin, SpinForward"},
    {"NotABoolean", "  object Probe1: TProbe\n    Flag = Yes\n  end\n",
     "Probe.txt line 6: Probe1.Flag: True or False expected, found Yes"},
    {"UnknownColour", "  object Probe1: TProbe\n    Color = clPlaid\n  end\n",
     "Probe.txt line 6: Probe1.Color: clPlaid is not a colour"},
    {"ReadOnly", "  object Probe1: TProbe\n    Busy = True\n  end\n",
     "Probe.txt line 6: Probe1.Busy: the property is read-only"},
    {"ObjectAssigned", "  object Probe1: TProbe\n    Font = 3\n  end\n",
     "Probe.txt line 6: Probe1.Font: is set by its own values"},
    {"UnknownSubProperty", "  object Probe1: TProbe\n    Font.Colour = clRed\n  end\n",
     "Probe.txt line 6: Probe1.Font.Colour: unknown property"},
    {"NotAnObject", "  object Probe1: TProbe\n    Number.Color = clRed\n  end\n",
     "Probe.txt line 6: Probe1.Number.Color: Number has no values of its own"},
    {"UnknownSetElement", "  object Probe1: TProbe\n    Font.Style = [fsBold, fsShadow]\n  end\n",
     "Probe.txt line 6: Probe1.Font.Style: unknown set element fsShadow"},
    {"WriterFails", "  object Probe1: TProbe\n    Number = 5\n    Number = -1\n  end\n",
     "Probe.txt line 7: Probe1.Number: no negative numbers here"},
    {"WrongClassForField", "  object Probe1: TLabel\n  end\n",
     "Probe.txt line 5: Probe1: a TLabel does not fit the field of class TProbe"},
    {"DuplicateName", "  object Label1: TProbe\n  end\n",
     "Probe.txt line 5: Label1: the name is taken by another component"},
    {"MalformedLine", "  object Probe1: TProbe\n    Left 309\n  end\n",
     "Probe.txt line 6: Probe1: malformed line \"Left 309\""},
    {"MalformedHeader", "  object Probe1 TProbe\n  end\n",
     "Probe.txt line 5: ProbeForm: malformed object header \"object Probe1 TProbe\""},
    {"MissingValue", "  object Probe1: TProbe\n    Number =\n  end\n",
     "Probe.txt line 6: Probe1.Number: value missing"},
    {"UnclosedString", "  object Probe1: TProbe\n    Text = 'open\n  end\n",
     "Probe.txt line 6: Probe1.Text: string not closed"},
    {"UnclosedList", "  object Probe1: TProbe\n    Lines = ('a'\n  end\n",
     "Probe.txt line 7: Probe1.Lines: a list holds quoted strings and ends with \")\""},
    {"MissingEnd", "  object Probe1: TProbe\n    Number = 1\n",
     "Probe.txt line 1: ProbeForm: \"end\" missing for this object"},
    {"ValueAfterComponent", "  object Probe1: TProbe\n  end\n  Caption = 'late'\n",
     "Probe.txt line 7: ProbeForm: Caption: values must come before the components"},
};

// Label1 is created and given a caption before the broken part. The checks after the catch show
// that even that earlier work has been undone.
TEST_P(BrokenDescriptionTest, FailsClearlyAndTakesEverythingBack)
{
    const std::string text = std::string("object ProbeForm: TProbeForm\n"
                                         "  object Label1: TLabel\n"
                                         "    Caption = 'made first'\n"
                                         "  end\n") +
                             GetParam().Text + "end\n";
    try {
        Read(text);
        FAIL() << "read without complaint";
    } catch (const EReadError& e) {
        // starts_with lets a message carry more text after the expected part.
        EXPECT_TRUE(std::string(e.what()).starts_with(GetParam().Message))
            << "message: " << e.what();
    }
    // The rollback covers all of it: no components left, no probes alive, fields back to null, no
    // child widgets, and neither loading flag left set.
    EXPECT_EQ(Form.ComponentCount(), 0);
    EXPECT_EQ(ProbesAlive, 0);
    EXPECT_EQ(Form.Label1, nullptr);
    EXPECT_EQ(Form.Probe1, nullptr);
    EXPECT_TRUE(Form.findChildren<TCustomControl*>().isEmpty());
    EXPECT_FALSE(Form.ComponentState().Contains(csLoading));
    EXPECT_FALSE(Form.ComponentState().Contains(csReading));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenDescriptionTest, ::testing::ValuesIn(BrokenCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ReaderTest, FailsOnTheWrongFormAndOnTextOutsideIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"object Other: TOtherForm\nend\n",
         "Probe.txt line 1: Other: describes a TOtherForm, not a TProbeForm"},
        {"object ProbeForm: TProbeForm\nend\nend\n",
         "Probe.txt line 3: text after the end of ProbeForm: \"end\""},
        {"\n\n", "Probe.txt line 2: the description is empty"},
        {"", "Probe.txt line 1: the description is empty"},
    };
    // The same form is used for all cases. Each case fails before it creates anything that would
    // get in the way of the next.
    for (const auto& [text, message] : cases) {
        try {
            Read(text);
            ADD_FAILURE() << "read without complaint: " << text;
        } catch (const EReadError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// Opens 200000 objects, none of them closed. The reader must stop at its depth limit, not when it
// runs out of stack.
TEST_F(ReaderTest, RefusesObjectsNestedDeeperThanAnyFormNeeds)
{
    // Deep enough to overflow the stack of a reader that recursed without a limit.
    std::string text = "object ProbeForm: TProbeForm\n";
    for (int i = 1; i <= 200000; ++i)
        text += "object Label" + std::to_string(i) + ": TLabel\n";
    try {
        Read(text);
        FAIL() << "read without complaint";
    } catch (const EReadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Probe.txt line 258: Label256: objects nested more than 256 deep");
    }
    // Nothing from the deep chain remains once the reader has given up.
    EXPECT_EQ(Form.ComponentCount(), 0);
}

struct TDigitsCase
{
    const char* Name;
    // Raw lines written inside the wheel's object, each ending with a newline.
    const char* Values; // of QorWheel1, a wheel of the class below
    const char* ClassName;
    const char* Message; // empty: the description reads
};

class DigitCountTest : public ReaderTest, public ::testing::WithParamInterface<TDigitsCase>
{
};

// A stored digit count in the millions kept the reader busy laying out rollers for hours.
TEST_P(DigitCountTest, WheelsRefuseMoreDigitsThanTheyLayOut)
{
    RegisterQorWheelClasses();
    const TDigitsCase& c = GetParam();
    const std::string text = std::string("object ProbeForm: TProbeForm\n  object QorWheel1: ") +
                             c.ClassName + "\n" + c.Values + "  end\nend\n";
    std::string message;
    try {
        Read(text);
    } catch (const EReadError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, c.Message);
    // When a failure was expected, and has been checked, there is no wheel to look at.
    if (!message.empty()) return;
    auto* wheel = Form.findChild<TQorWheel*>();
    ASSERT_NE(wheel, nullptr);
    // A passing wheel is expected to hold MaxDigitCount rollers.
    EXPECT_EQ(wheel->findChildren<TQorRoller*>().size(), MaxDigitCount);
}

// DecimalAtTheLimit writes DecimalDigits before Digits, and DecimalPlacesOneMore does the
// opposite. Between them they show the limit is checked whichever order the two values come in.
INSTANTIATE_TEST_SUITE_P(
    Cases, DigitCountTest,
    ::testing::Values(
        TDigitsCase{"IntegerAtTheLimit", "    Digits = 64\n", "TQorWheel", ""},
        TDigitsCase{"IntegerOneMore", "    Digits = 65\n", "TQorWheel",
                    "Probe.txt line 3: QorWheel1.Digits: TQorWheel cannot show more than 64 "
                    "digits"},
        TDigitsCase{"IntegerHuge", "    Digits = 2147483647\n", "TQorWheel",
                    "Probe.txt line 3: QorWheel1.Digits: TQorWheel cannot show more than 64 "
                    "digits"},
        TDigitsCase{"DecimalAtTheLimit", "    DecimalDigits = 4\n    Digits = 60\n",
                    "TQorFloatWheel", ""},
        TDigitsCase{"DecimalPlacesOneMore", "    Digits = 60\n    DecimalDigits = 5\n",
                    "TQorFloatWheel",
                    "Probe.txt line 4: QorWheel1.DecimalDigits: TQorWheel cannot show more "
                    "than 64 digits"},
        TDigitsCase{"DecimalPlacesHuge", "    DecimalDigits = 2147483647\n", "TQorFloatWheel",
                    "Probe.txt line 3: QorWheel1.DecimalDigits: TQorWheel cannot show more "
                    "than 64 digits"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct TSizeCase
{
    const char* Name;
    const char* FormValues;
    const char* ProbeValues;
    const char* Message; // empty: the description reads
};

class WindowSizeTest : public ReaderTest, public ::testing::WithParamInterface<TSizeCase>
{
};

// Qt takes sizes up to 16 777 215; a stored one past what a window can have is the
// description's fault, and the reader says so where it stands.
TEST_P(WindowSizeTest, RefusesASizeNoWindowCanHave)
{
    const TSizeCase& c = GetParam();
    std::string message;
    try {
        Read(std::string("object ProbeForm: TProbeForm\n") + c.FormValues +
             "  object Probe1: TProbe\n" + c.ProbeValues + "  end\nend\n");
    } catch (const EReadError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, c.Message);
}

// 32767 is accepted and 32768 is refused. The message repeats the number as stored, as with
// $FFFFFF. A font height of 40000 passes because it is no window size, and a negative width is let
// through.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSizeTest,
    ::testing::Values(
        TSizeCase{"WidthAtTheLimit", "", "    Width = 32767\n", ""},
        TSizeCase{"WidthOneMore", "", "    Width = 32768\n",
                  "Probe.txt line 3: Probe1.Width: 32768 is out of range: a window is at most "
                  "32767 pixels wide"},
        TSizeCase{"HeightHuge", "", "    Width = 20\n    Height = 9999999\n",
                  "Probe.txt line 4: Probe1.Height: 9999999 is out of range: a window is at "
                  "most 32767 pixels high"},
        TSizeCase{"HeightInHex", "", "    Height = $FFFFFF\n",
                  "Probe.txt line 3: Probe1.Height: $FFFFFF is out of range: a window is at "
                  "most 32767 pixels high"},
        TSizeCase{"FormHeight", "  Height = 40000\n", "",
                  "Probe.txt line 2: ProbeForm.Height: 40000 is out of range: a window is at "
                  "most 32767 pixels high"},
        // A font's height is no window's: its own writer decides.
        TSizeCase{"FontHeight", "", "    Font.Height = 40000\n", ""},
        TSizeCase{"NegativeWidthAsBefore", "", "    Width = -5\n", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Scaling for the font's text height comes after the reader's look at the stored values: the
// writers cut what it makes of a size near the limit.
TEST_F(ReaderTest, ScalingStopsASizeAtTheLimit)
{
    const int actual = Form.ActualTextHeight();
    ASSERT_GT(actual, 1);
    Read("object ProbeForm: TProbeForm\n Width = 32767\n Height = 20\n TextHeight = 1\n"
         " object Probe1: TProbe\n  Width = 10\n  Height = 32767\n end\nend\n");
    EXPECT_EQ(Form.Probe1->size(), QSize(10 * actual, Qor::MaxWindowSize));
    EXPECT_EQ(Form.size(), QSize(Qor::MaxWindowSize, 20 * actual));
}

struct TCorpusCase
{
    // A file name under the QOR_FUZZ_CORPUS directory. Without its extension, the name also
    // becomes the test's name.
    const char* Name;    // a file of the fuzz corpus
    const char* Message; // empty: it reads
};

// Not a ReaderTest, because it reads into a TForm1 built with the TUnread tag instead of the probe
// form.
class HugeSizeCorpusTest : public ::testing::TestWithParam<TCorpusCase>
{
};

// The inputs that once asked for gigabytes, read as the fuzz target reads them: refused, or read
// with every roller's image within the limit and all of them within the fuzz replay's
// allocation limit of 128 MB.
TEST_P(HugeSizeCorpusTest, ReadsWithinBoundedMemory)
{
    RegisterQorWheelClasses();
    const TCorpusCase& c = GetParam();
    // QOR_FUZZ_CORPUS is pasted in as a string literal, so the build has to define it as a quoted
    // path.
    QFile file(QStringLiteral(QOR_FUZZ_CORPUS "/") + QString::fromLatin1(c.Name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Name;
    const QByteArray text = file.readAll();
    TForm1 form(nullptr, TForm1::TUnread{});
    std::string message;
    try {
        ReadForm(&form, std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                 c.Name);
    } catch (const EReadError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, c.Message);
    // The rollers are measured whatever the outcome. After a refused read the rollback leaves
    // none, and the byte total stays zero.
    const QList<TQorRoller*> rollers = form.findChildren<TQorRoller*>();
    if (message.empty()) {
        EXPECT_FALSE(rollers.isEmpty());
    }
    qsizetype bytes = 0;
    for (const TQorRoller* roller : rollers) {
        const QImage& image = TQorRollerProbe::Image(*roller);
        EXPECT_LE(image.width(), Qor::MaxWindowSize);
        EXPECT_LE(image.height(), Qor::MaxWindowSize);
        bytes += image.sizeInBytes();
    }
    // 128 << 20 is 134217728 bytes, the 128 MB the comment above names, as a sum over all roller
    // images.
    EXPECT_LT(bytes, qsizetype{128} << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, HugeSizeCorpusTest,
    ::testing::Values(
        TCorpusCase{"regress-height-huge.txt",
                    "regress-height-huge.txt line 4: QorWheel1.Height: 9999999 is out of range: "
                    "a window is at most 32767 pixels high"},
        TCorpusCase{"regress-width-huge.txt",
                    "regress-width-huge.txt line 3: QorWheel1.Width: 9999999 is out of range: a "
                    "window is at most 32767 pixels wide"},
        TCorpusCase{"regress-scaled-height-huge.txt", ""}),
    [](const auto& Info) {
        // Keeps the file name up to its first dot and leaves out hyphens, since test names must be
        // letters, digits and underscores. "regress-height-huge.txt" becomes "regressheighthuge".
        std::string name;
        for (const char* p = Info.param.Name; *p && *p != '.'; ++p)
            if (*p != '-') name += *p;
        return name;
    });

// The values as the description writes them: 'text', [set], (list|of|strings).
std::vector<std::string> Written(const std::vector<TStoredProperty>& Properties)
{
    // Each value comes out as Path=text. String values are put in quotes; Set values are joined
    // with commas inside brackets; List values are joined with '|' inside parentheses; any other
    // kind keeps its raw Text. Items ('Flat' 'Ctl3D' 'Raised') thus become
    // Items=(Flat|Ctl3D|Raised).
    std::vector<std::string> written;
    for (const TStoredProperty& p : Properties) {
        std::string text = p.Value.Text;
        // Puts the separator only between items, so an empty set gives [] and one item gives [a].
        const auto join = [&p](const char* Separator) {
            std::string items;
            for (const std::string& item : p.Value.Items)
                items += (items.empty() ? "" : Separator) + item;
            return items;
        };
        // Appended rather than "'" + text: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
        const auto enclose = [](char Open, const std::string& Inner, char Close) {
            return std::string(1, Open).append(Inner).append(1, Close);
        };
        if (p.Value.Kind == TStoredValue::String) text = enclose('\'', text, '\'');
        if (p.Value.Kind == TStoredValue::Set) text = enclose('[', join(","), ']');
        if (p.Value.Kind == TStoredValue::List) text = enclose('(', join("|"), ')');
        written.push_back(p.Path + "=" + text);
    }
    return written;
}

// Only parses the stored description of the demo window into a tree of objects and values, without
// creating any component. That lets it check the stored order and spelling as written.
TEST(DemoDescriptionTest, HoldsEveryValueOfTheWindowInStoredOrder)
{
    QFile file(QStringLiteral(":/WheelT1.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The description is read from the Qt resource path :/WheelT1.txt, so it has to be built into
    // the test program as a resource.
    const TStoredObject form = ParseDescription(text.toStdString(), "WheelT1.txt");

    // The form's font as stored. FontDialog1 repeats it, while the wheels' fonts differ only in
    // colour and height, hence wheelFont.
    const std::vector<std::string> font = {"Font.Color=clWindowText", "Font.Height=-11",
                                           "Font.Name='MS Sans Serif'", "Font.Style=[]"};
    const auto wheelFont = [](const char* Prefix, const char* Color, const char* Height) {
        const std::string p = Prefix;
        return std::vector<std::string>{p + ".Color=" + Color, p + ".Height=" + Height,
                                        p + ".Name='MS Sans Serif'", p + ".Style=[]"};
    };
    const auto concat = [](std::vector<std::vector<std::string>> Parts) {
        std::vector<std::string> all;
        for (const auto& part : Parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(Written(form.Properties), concat({{"Left=313", "Top=253", "Width=403", "Height=239",
                                                 "Caption='QorWheel Test Program'"},
                                                font,
                                                {"PixelsPerInch=96", "TextHeight=13"}}));

    struct TRow
    {
        std::string Name, ClassName;
        std::vector<std::string> Values;
    };
    // The four bounds in stored order; QorRoller1 stores only Left and Top, so its row spells them
    // out instead.
    const auto bounds = [](int L, int T, int W, int H) {
        return std::vector<std::string>{"Left=" + std::to_string(L), "Top=" + std::to_string(T),
                                        "Width=" + std::to_string(W),
                                        "Height=" + std::to_string(H)};
    };
    // The components in the stored order, each with its values in stored order. Any change to the
    // resource's order or spelling fails the matching row.
    const std::vector<TRow> rows = {
        {"Label1", "TLabel", concat({bounds(309, 94, 51, 13), {"Caption='Spin Delay'"}})},
        {"Label2", "TLabel", concat({bounds(312, 134, 27, 13), {"Caption='Value'"}})},
        {"Label3", "TLabel", concat({bounds(29, 26, 82, 13), {"Caption='Integer QorWheel'"}})},
        {"Label4", "TLabel", concat({bounds(37, 78, 64, 13), {"Caption='Hex QorRoller'"}})},
        {"Label5", "TLabel", concat({bounds(38, 128, 69, 13), {"Caption='QorFloatWheel'"}})},
        {"SpinEdit1", "TSpinEdit",
         concat(
             {bounds(305, 149, 88, 22),
              {"MaxValue=0", "MinValue=0", "TabOrder=0", "Value=0", "OnChange=SpinEdit1Change"}})},
        {"QorWheel1", "TQorWheel",
         concat({bounds(24, 42, 97, 23),
                 {"Digits=7", "SpinDelay=0", "Max=9999999"},
                 wheelFont("Font", "clWhite", "19"),
                 {"ParentColor=False", "ParentCtl3D=False", "ParentFont=False", "TabOrder=1"}})},
        {"RadioGroup1", "TRadioGroup",
         concat({bounds(304, 10, 89, 71),
                 {"Caption='Border Style'", "ItemIndex=1", "Items=(Flat|Ctl3D|Raised)",
                  "TabOrder=2", "OnClick=RadioGroup1Click"}})},
        {"SpinEdit2", "TSpinEdit",
         concat(
             {bounds(305, 109, 88, 22),
              {"MaxValue=0", "MinValue=0", "TabOrder=3", "Value=0", "OnChange=SpinEdit2Change"}})},
        {"RadioGroup2", "TRadioGroup",
         concat({bounds(153, 10, 144, 159),
                 {"Caption='Spin Style'", "ItemIndex=3",
                  "Items=(NoSpin|SpinForward|SpinBackward|SpinOptimal|SpinOptimalForward|"
                  "SpinOptimalBackward)",
                  "TabOrder=4", "OnClick=RadioGroup2Click"}})},
        {"QorRoller1", "TQorRoller",
         concat({{"Left=59", "Top=96", "Max=15", "SpinDelay=0"},
                 wheelFont("Font", "clWhite", "20"),
                 {"ParentColor=False", "ParentFont=False", "TabOrder=5"}})},
        {"Button1", "TButton",
         concat({bounds(152, 178, 75, 25),
                 {"Caption='Change Font'", "TabOrder=6", "OnClick=Button1Click"}})},
        {"Button2", "TButton",
         concat({bounds(232, 178, 75, 25),
                 {"Caption='Change Color'", "TabOrder=7", "OnClick=Button2Click"}})},
        {"BitBtn1", "TBitBtn", concat({bounds(314, 178, 75, 25), {"TabOrder=8", "Kind=bkClose"}})},
        {"QorFloatWheel1", "TQorFloatWheel",
         concat({bounds(24, 148, 97, 21),
                 {"SpinDelay=0", "Max=99999.99", "SmallChange=0.1", "LargeChange=100.0"},
                 wheelFont("Font", "clWhite", "17"),
                 {"ParentColor=False", "ParentCtl3D=False", "ParentFont=False", "TabOrder=9"},
                 wheelFont("DecimalFont", "clBlack", "17")})},
        {"FontDialog1", "TFontDialog", concat({font, {"MinFontSize=0", "MaxFontSize=0"}})},
        {"ColorDialog1", "TColorDialog", {"Ctl3D=True"}},
    };
    // Sizes are checked first so the loop can index both lists. Each component is expected to have
    // no nested components.
    ASSERT_EQ(form.Components.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Name);
        EXPECT_EQ(form.Components[i].Name, rows[i].Name);
        EXPECT_EQ(form.Components[i].ClassName, rows[i].ClassName);
        EXPECT_EQ(Written(form.Components[i].Properties), rows[i].Values);
        EXPECT_TRUE(form.Components[i].Components.empty());
    }
}

// Builds the real demo window, whose constructor reads the stored description, and checks the
// result. Checking against the stored values proves the read kept them exactly.
TEST(DemoDescriptionTest, ReadsIntoTheWindowWithExactDecimals)
{
    TForm1 form(nullptr);
    // Every component has its field, and the wheels have their stored values.
    const QMetaObject* meta = form.metaObject();
    // Starting at propertyOffset takes only the properties TForm1 declares itself, skipping
    // inherited ones. Each must hold a component owned by the form and named like its field.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty field = meta->property(i);
        auto* component = dynamic_cast<TComponent*>(field.read(&form).value<QObject*>());
        ASSERT_NE(component, nullptr) << field.name();
        EXPECT_EQ(component->Name(), field.name());
        EXPECT_EQ(component->Owner(), &form);
    }
    EXPECT_EQ(form.QorWheel1->Digits(), 7);
    EXPECT_EQ(form.QorWheel1->geometry(), QRect(24, 42, 97, 23));
    EXPECT_EQ(form.QorWheel1->Font()->Color(), clWhite);
    EXPECT_FALSE(form.QorWheel1->ParentColor());
    EXPECT_FALSE(form.QorWheel1->ParentCtl3D());
    EXPECT_FALSE(form.QorWheel1->ParentFont());
    EXPECT_EQ(form.QorFloatWheel1->geometry(), QRect(24, 148, 97, 21));
    // Exact long double comparisons: the stored 99999.99, 0.1 and 100.0 must read as the nearest
    // values, as in DecimalsAreTheNearestExtendedWhateverTheLocale.
    EXPECT_EQ(form.QorFloatWheel1->Max(), 99999.99L);
    EXPECT_EQ(form.QorFloatWheel1->SmallChange(), 0.1L);
    EXPECT_EQ(form.QorFloatWheel1->LargeChange(), 100.0L);
    EXPECT_EQ(form.QorFloatWheel1->DecimalFont()->Color(), clBlack);
    EXPECT_EQ(form.SpinEdit1->geometry(), QRect(305, 149, 88, 22));
    EXPECT_EQ(form.RadioGroup2->Items().size(), 6);
    EXPECT_EQ(form.BitBtn1->Kind(), bkClose);
    EXPECT_TRUE(form.ColorDialog1->Ctl3D());
    EXPECT_EQ(form.FontDialog1->Font()->Height(), -11);
    // The labels follow the form's font and fit their text.
    EXPECT_EQ(form.Label1->Font()->Height(), -11);
    // The label's height equals the text height actually in use, so the label was sized to its
    // text and not left at the stored 13.
    EXPECT_EQ(form.Label1->height(), form.ActualTextHeight());
}

// ---- Every published event, bound by name ---------------------------------------------------

struct TEventCase
{
    std::string ClassName;
    std::string Line;     // the one line of the description under test
    std::string Expected; // what the form's handler writes down
    std::function<void(TEventForm&, TCustomControl*)> Fire;
};
// Google Test calls this to show a case in its output. It prints the class and the description
// line, not the raw bytes of the struct.
void PrintTo(const TEventCase& Case, std::ostream* Out)
{
    *Out << Case.ClassName << " " << Case.Line;
}

// Steps the roll a bounded number of times, so a roll that never ends makes the test fail rather
// than hang. Spinning is read as a property so the same code serves all three classes. Any control
// that is not a TQorRoller is stepped as a TQorWheel.
void Settle(TCustomControl* Control)
{
    // Deterministic: the test steps the roll itself until it is over.
    for (int i = 0; i < 1000 && Control->property("Spinning").toBool(); ++i) {
        if (auto* roller = qobject_cast<TQorRoller*>(Control))
            roller->SpinStep();
        else
            static_cast<TQorWheel*>(Control)->SpinStep();
    }
}

// QTest sends events to the window, so a point local to the control (8, 10 by default) is first
// mapped into form coordinates.
QPoint Inside(TEventForm& Form, const QWidget* Control, QPoint Local = QPoint(8, 10))
{
    return Control->mapTo(&Form, Local);
}

// Makes Other draggable and then drags it with the mouse onto the control; the control is where a
// drop, or a drag passing over, would fire.
void DragFromOtherOnto(TEventForm& Form, TCustomControl* Control)
{
    Form.Other->SetDragMode(dmAutomatic);
    QTest::mousePress(Form.windowHandle(), Qt::LeftButton, {}, Inside(Form, Form.Other));
    QTest::mouseMove(Form.windowHandle(), Inside(Form, Control));
    QTest::mouseRelease(Form.windowHandle(), Qt::LeftButton, {}, Inside(Form, Control));
}

// The reverse drag: the control is the source, so its start and end events fire.
void DragOntoOther(TEventForm& Form, TCustomControl* Control)
{
    Control->SetDragMode(dmAutomatic);
    QTest::mousePress(Form.windowHandle(), Qt::LeftButton, {}, Inside(Form, Control));
    QTest::mouseMove(Form.windowHandle(), Inside(Form, Form.Other));
    QTest::mouseRelease(Form.windowHandle(), Qt::LeftButton, {}, Inside(Form, Form.Other));
}

// Focuses the control first so the key click sent to the window reaches it.
void Key(TEventForm& Form, TCustomControl* Control, Qt::Key Key)
{
    Control->SetFocus();
    QTest::keyClick(Form.windowHandle(), Key);
}

// The published events of each control, in their published order.
std::vector<TEventCase> EventCases()
{
    using TFire = std::function<void(TEventForm&, TCustomControl*)>;
    struct TEvent
    {
        const char* Line;
        const char* Expected;
        // Marks events that only the wheels publish; TQorRoller gets no case for them.
        bool WheelsOnly;
        TFire Fire;
    };
    // Returns a firing action that clicks the given button inside the control.
    const auto click = [](Qt::MouseButton Button) {
        return [Button](TEventForm& F, TCustomControl* C) {
            QTest::mouseClick(F.windowHandle(), Button, {}, Inside(F, C));
        };
    };
    const std::vector<TEvent> events = {
        {"OnStop = Notify", "Notify", false,
         [](TEventForm&, TCustomControl* C) {
             // Changing Value starts a roll, and Settle steps it to its end, which is when OnStop
             // is expected to fire.
             C->setProperty("Value", 1);
             Settle(C);
         }},
        {"OnChange = Notify", "Notify", false,
         [](TEventForm&, TCustomControl* C) { C->setProperty("Value", 1); }},
        {"OnChangeColor = ChangeColor", "ChangeColor", true,
         [](TEventForm&, TCustomControl* C) {
             // The case relies on a width change making the wheel ask OnChangeColor again. The
             // handler sets clRed for digit 1, and that colour must reach the first roller found.
             C->setProperty("Width", 120);
             EXPECT_EQ(C->findChildren<TQorRoller*>().front()->Color(), clRed);
         }},
        {"OnChangeFont = ChangeFont", "ChangeFont", true,
         [](TEventForm& F, TCustomControl* C) {
             // The font is named before the resize, so the roller that gets the Serif pointer
             // shows the new name.
             F.Serif.SetName(QStringLiteral("DejaVu Serif"));
             C->setProperty("Width", 120);
             EXPECT_EQ(C->findChildren<TQorRoller*>().front()->Font()->Name(),
                       QStringLiteral("DejaVu Serif"));
         }},
        {"OnMouseDown = Mouse", "Mouse 1", false, click(Qt::RightButton)},
        {"OnMouseMove = MouseMove", "MouseMove", false,
         [](TEventForm& F, TCustomControl* C) {
             // A move onto Other first makes the second move a real move into the control, not a
             // move from where the pointer already was.
             QTest::mouseMove(F.windowHandle(), Inside(F, F.Other)); // from elsewhere
             QTest::mouseMove(F.windowHandle(), Inside(F, C));
         }},
        {"OnMouseUp = Mouse", "Mouse 0", false, click(Qt::LeftButton)},
        {"OnEnter = Notify", "Notify", false,
         [](TEventForm&, TCustomControl* C) { C->SetFocus(); }},
        {"OnExit = Notify", "Notify", false,
         [](TEventForm& F, TCustomControl* C) {
             // Focus moves onto the control and then away to Other, so the control sees itself
             // left.
             C->SetFocus();
             F.Other->SetFocus();
         }},
        {"OnKeyDown = Key", "Key", false,
         [](TEventForm& F, TCustomControl* C) {
             // Kept to show that the cleared key stepped nothing. TQorFloatWheel is exempt because
             // it steps before its handler runs.
             const QVariant before = C->property("Value");
             Key(F, C, Qt::Key_Up);
             // The handler cleared the key: nothing stepped (the decimal wheel steps first).
             if (!qobject_cast<TQorFloatWheel*>(C)) {
                 EXPECT_EQ(C->property("Value"), before);
             }
         }},
        {"OnKeyUp = Key", "Key", false,
         [](TEventForm& F, TCustomControl* C) { Key(F, C, Qt::Key_Down); }},
        {"OnKeyPress = KeyPress", "KeyPress x", false,
         [](TEventForm& F, TCustomControl* C) { Key(F, C, Qt::Key_X); }},
        {"OnClick = Notify", "Notify", false, click(Qt::LeftButton)},
        {"OnDblClick = Notify", "Notify", false,
         [](TEventForm& F, TCustomControl* C) {
             // The extra release finishes the double click's press sequence.
             QTest::mouseDClick(F.windowHandle(), Qt::LeftButton, {}, Inside(F, C));
             QTest::mouseRelease(F.windowHandle(), Qt::LeftButton, {}, Inside(F, C));
         }},
        {"OnDragDrop = DragDrop", "DragDrop", false,
         [](TEventForm& F, TCustomControl* C) {
             // Set in code, because the description binds only the one line under test. Without an
             // accepting OnDragOver, the drop would not reach OnDragDrop.
             C->SetOnDragOver(
                 [](TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; });
             DragFromOtherOnto(F, C);
         }},
        {"OnDragOver = DragOver", "DragOver", false, DragFromOtherOnto},
        {"OnStartDrag = StartDrag", "StartDrag", false, DragOntoOther},
        {"OnEndDrag = EndDrag", "EndDrag", false, DragOntoOther},
    };
    // Each case expects the handler's entry to name Control1 as the sender.
    std::vector<TEventCase> cases;
    for (const char* className : {"TQorRoller", "TQorWheel", "TQorFloatWheel"})
        for (const TEvent& e : events)
            if (!e.WheelsOnly || std::string(className) != "TQorRoller")
                cases.push_back(
                    {className, e.Line, std::string(e.Expected) + " from Control1", e.Fire});
    return cases;
}

class EventBindingTest : public ::testing::TestWithParam<TEventCase>
{
protected:
    // Registers the wheel classes the descriptions name; this fixture is not a ReaderTest and
    // registers no probe.
    void SetUp() override { RegisterQorWheelClasses(); }
};

// Reads a form with Control1 of the case's class carrying the one event line, plus Other as a
// roller, and shows it. Fired is cleared after the window is active, so showing and focusing do
// not count. After firing, queued events are processed and the expected entry must be among those
// recorded; others may appear too.
TEST_P(EventBindingTest, BindsByNameAndFires)
{
    const TEventCase& c = GetParam();
    TEventForm form(nullptr);
    ReadForm(&form,
             "object EventForm: TEventForm\n"
             "  Width = 300\n  Height = 120\n"
             "  object Control1: " +
                 c.ClassName +
                 "\n"
                 "    Left = 20\n    Top = 20\n    Width = 100\n"
                 "    " +
                 c.Line +
                 "\n"
                 "  end\n"
                 "  object Other: TQorRoller\n    Left = 200\n    Top = 20\n  end\n"
                 "end\n",
             "Events.txt");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Fired.clear();
    c.Fire(form, form.Control1);
    QCoreApplication::processEvents();
    EXPECT_NE(std::find(form.Fired.begin(), form.Fired.end(), c.Expected), form.Fired.end())
        << ::testing::PrintToString(form.Fired);
}

// The test name is the class without its leading T plus the event name. TQorRoller with "OnStop =
// Notify" becomes QorRollerOnStop.
INSTANTIATE_TEST_SUITE_P(Events, EventBindingTest, ::testing::ValuesIn(EventCases()),
                         [](const auto& Info) {
                             const TEventCase& c = Info.param;
                             return c.ClassName.substr(1) + c.Line.substr(0, c.Line.find(' '));
                         });

TEST_F(ReaderTest, AHandlerOfTheWrongShapeIsRefusedByName)
{
    RegisterQorWheelClasses();
    TEventForm form(nullptr);
    try {
        ReadForm(&form,
                 "object EventForm: TEventForm\n  object Control1: TQorWheel\n"
                 "    OnKeyDown = Notify\n  end\nend\n",
                 "Events.txt");
        FAIL() << "read without complaint";
    } catch (const EReadError& e) {
        EXPECT_EQ(std::string(e.what()), "Events.txt line 3: Control1.OnKeyDown: the handler "
                                         "Notify does not fit the event's parameters");
    }
}

// A popup menu stored after the control that names it, with items and a submenu.
TEST_F(ReaderTest, ReadsAPopupMenuAndTheControlsThatNameIt)
{
    RegisterQorWheelClasses();
    TEventForm form(nullptr);
    // PopupMenu1 is stored after Control1, which names it, so the reference has to be resolved
    // once the later component exists. Menu items nest: More1 holds Sub1.
    ReadForm(&form, R"(object EventForm: TEventForm
  object Control1: TQorRoller
    PopupMenu = PopupMenu1
    DragMode = dmAutomatic
    DragCursor = crHandPoint
    ShowHint = True
    ParentShowHint = False
  end
  object PopupMenu1: TPopupMenu
    AutoPopup = False
    object Reset1: TMenuItem
      Caption = 'Reset'
      OnClick = Notify
    end
    object More1: TMenuItem
      Caption = 'More'
      object Sub1: TMenuItem
        Caption = 'Sub'
        Checked = True
      end
    end
  end
end
)",
             "Menu.txt");
    TPopupMenu* menu = form.Control1->PopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Name(), "PopupMenu1");
    EXPECT_FALSE(menu->AutoPopup());
    EXPECT_EQ(form.Control1->DragMode(), dmAutomatic);
    EXPECT_EQ(form.Control1->DragCursor(), crHandPoint);
    EXPECT_TRUE(form.Control1->ShowHint());
    EXPECT_FALSE(form.Control1->ParentShowHint());
    ASSERT_EQ(menu->Items()->Count(), 2);
    EXPECT_EQ(menu->Items()->Items(0)->Caption(), QStringLiteral("Reset"));
    ASSERT_EQ(menu->Items()->Items(1)->Count(), 1);
    EXPECT_TRUE(menu->Items()->Items(1)->Items(0)->Checked());
    // Triggering the item's action fires its OnClick, and the handler reports Reset1 as the
    // sender.
    menu->Items()->Items(0)->Action()->trigger();
    EXPECT_EQ(form.Fired, std::vector<std::string>{"Notify from Reset1"});
}

TEST_F(ReaderTest, AComponentReferenceMustNameAComponentOfItsClass)
{
    RegisterQorWheelClasses();
    const std::pair<const char*, const char*> cases[] = {
        {"PopupMenu = NoSuchMenu", "Refs.txt line 3: Control1.PopupMenu: no component is named "
                                   "NoSuchMenu"},
        {"PopupMenu = Other", "Refs.txt line 3: Control1.PopupMenu: Other is no TPopupMenu"},
    };
    for (const auto& [line, message] : cases) {
        // A fresh form for each case, so the rollback after each failure is checked on its own.
        TEventForm form(nullptr);
        try {
            ReadForm(&form,
                     std::string("object EventForm: TEventForm\n  object Control1: TQorRoller\n"
                                 "    ") +
                         line + "\n  end\n  object Other: TQorRoller\n  end\nend\n",
                     "Refs.txt");
            ADD_FAILURE() << "read without complaint: " << line;
        } catch (const EReadError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        // A refused reference undoes the whole read, including Control1 and Other.
        EXPECT_EQ(form.ComponentCount(), 0);
    }
}

} // namespace

#include "ReaderTest.moc"
