/*
 * Turns a text form description into a tree of stored objects, properties and values, then builds
 * the components that tree describes on an existing TForm. A registry maps class names to
 * factories and meta-objects, and maps each class's meta-object to event binders; registered
 * binders are found by walking up the superclass chain. The reader creates every component through
 * its factory, links it to a matching form field, gives it a parent, and writes its properties
 * through Qt's meta-property system. Component references that point forward in the text are
 * resolved after everything is read. Any failure deletes what was created and clears those fields,
 * and every error is thrown as an EReadError that names the source, the line and the object or
 * property path.
 */
#include <QorWheel/FormReader.h>

#include <QorWheel/Controls.h>
#include <QorWheel/Dialogs.h>
#include <QorWheel/Forms.h>
#include <QorWheel/Graphics.h>
#include <QorWheel/Menus.h>
#include <QorWheel/StdCtrls.h>

#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <utility>

// ---- Parsing -------------------------------------------------------------------------------

namespace {

// Only ASCII letters and underscore start an identifier, so any other byte ends one.
bool IsIdentStart(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}

bool IsIdentChar(char C)
{
    return IsIdentStart(C) || (C >= '0' && C <= '9');
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// Used only for the digits after a '$' hexadecimal prefix.
bool IsHexDigit(char C)
{
    return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

// Strips spaces, tabs and carriage returns, so text with CRLF line ends parses the same as text
// with LF. A newline is never inside a line because NextLine splits on it.
std::string_view Trim(std::string_view Text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!Text.empty() && blank(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && blank(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

// Deeper than any form needs; a description nested without end would use up the stack.
constexpr int MaxNesting = 256;

std::string Place(const std::string& Source, int Line, const std::string& Where,
                  const std::string& What)
{
    std::string message = Source + " line " + std::to_string(Line) + ": ";
    if (!Where.empty()) message += Where + ": ";
    return message + What;
}

// Reads one line at a time; every method consumes from the front of the current text.
class TParser
{
public:
    // FText only views the caller's text, so that text must outlive the parser.
    TParser(std::string_view Text, std::string Source) : FText(Text), FSource(std::move(Source)) {}

    TStoredObject Parse();

private:
    bool NextLine();
    [[noreturn]] void Fail(const std::string& What) const;
    void SkipBlanks();
    bool Take(char C);
    std::string Identifier();
    TStoredObject ObjectHeader();
    void ReadBody(TStoredObject& Object);
    TStoredProperty Property();
    TStoredValue Value();
    std::string QuotedString();
    TStoredValue NumberValue();
    TStoredValue SetValue();
    TStoredValue ListValue();

    // The text not yet split into lines; it shrinks from the front.
    std::string_view FText;
    std::string FSource;
    std::string_view FLine;      // what is left of the current line
    std::string_view FWholeLine; // the current line, for messages
    int FLineNo = 0;
    std::string FWhere; // the object being read, for messages
    int FDepth = 0;     // of the object being read below the root
};

// Skips blank lines and returns false only at the end of the text. FLineNo also counts the skipped
// lines, so messages match the file. A last line without a newline is taken whole, and FText
// becomes empty.
bool TParser::NextLine()
{
    while (!FText.empty()) {
        const std::size_t end = FText.find('\n');
        FWholeLine = Trim(FText.substr(0, end));
        FText = end == std::string_view::npos ? std::string_view() : FText.substr(end + 1);
        ++FLineNo;
        FLine = FWholeLine;
        if (!FLine.empty()) return true;
    }
    return false;
}

// Uses the current line number and FWhere, so callers that want a different line set FLineNo
// first.
void TParser::Fail(const std::string& What) const
{
    throw EReadError(Place(FSource, FLineNo, FWhere, What));
}

void TParser::SkipBlanks()
{
    FLine = Trim(FLine);
}

// Skips blanks first, so "Name : Class" and "Name:Class" read the same.
bool TParser::Take(char C)
{
    SkipBlanks();
    if (FLine.empty() || FLine.front() != C) return false;
    FLine.remove_prefix(1);
    return true;
}

// Returns an empty string and consumes nothing when the front is not an identifier start; every
// caller treats empty as an error.
std::string TParser::Identifier()
{
    SkipBlanks();
    std::size_t n = 0;
    if (!FLine.empty() && IsIdentStart(FLine.front()))
        while (n < FLine.size() && IsIdentChar(FLine[n]))
            ++n;
    std::string name(FLine.substr(0, n));
    FLine.remove_prefix(n);
    return name;
}

// A description holds exactly one root object, and any non-blank line after its "end" is an error.
TStoredObject TParser::Parse()
{
    if (!NextLine()) {
        FLineNo = std::max(FLineNo, 1); // a text without lines still has its first
        Fail("the description is empty");
    }
    TStoredObject root = ObjectHeader();
    ReadBody(root);
    if (NextLine())
        Fail("text after the end of " + root.Name + ": \"" + std::string(FWholeLine) + "\"");
    return root;
}

// The line is recorded before reading so later errors point at the header. Because "object" is
// read as an identifier, "objectX" fails here.
TStoredObject TParser::ObjectHeader()
{
    TStoredObject object;
    object.Line = FLineNo;
    if (Identifier() != "object")
        Fail("\"object Name: TClass\" expected, found \"" + std::string(FWholeLine) + "\"");
    object.Name = Identifier();
    // The colon's result is kept and checked with the rest, so every malformed header gives the
    // same message.
    const bool colon = Take(':');
    object.ClassName = Identifier();
    SkipBlanks();
    if (object.Name.empty() || !colon || object.ClassName.empty() || !FLine.empty())
        Fail("malformed object header \"" + std::string(FWholeLine) + "\"");
    return object;
}

// Reads lines until "end" and recurses for nested headers. FWhere is saved and restored so
// messages name the innermost object. A missing "end" is reported at the object's header line.
void TParser::ReadBody(TStoredObject& Object)
{
    const std::string outer = FWhere;
    FWhere = Object.Name;
    for (;;) {
        if (!NextLine()) {
            FLineNo = Object.Line;
            Fail("\"end\" missing for this object");
        }
        // FLine is the whole trimmed line here, so "end" counts only when it stands alone on its
        // line.
        if (FLine == "end") break;
        // The character after "object" must be a blank or the line's end. Otherwise a property
        // such as "objects = 1" would be taken for a nested header.
        if (FLine.starts_with("object") &&
            (FLine.size() == 6 || FLine[6] == ' ' || FLine[6] == '\t')) {
            // FDepth is checked before it is raised, so the root plus up to MaxNesting levels
            // below it are accepted.
            if (FDepth == MaxNesting)
                Fail("objects nested more than " + std::to_string(MaxNesting) + " deep");
            TStoredObject child = ObjectHeader();
            ++FDepth;
            ReadBody(child);
            --FDepth;
            Object.Components.push_back(std::move(child));
            continue;
        }
        TStoredProperty property = Property();
        // Once a nested object has been read, any further property of this object fails.
        if (!Object.Components.empty())
            Fail(property.Path + ": values must come before the components of " + Object.Name);
        Object.Properties.push_back(std::move(property));
    }
    FWhere = outer;
}

// Reads a dotted path such as "Font.Style". The dot must follow a part directly, because no blanks
// are skipped before it, although blanks after the dot are skipped.
TStoredProperty TParser::Property()
{
    TStoredProperty property;
    property.Line = FLineNo;
    for (;;) {
        const std::string part = Identifier();
        if (part.empty()) Fail("malformed line \"" + std::string(FWholeLine) + "\"");
        property.Path += part;
        if (!FLine.starts_with('.')) break;
        FLine.remove_prefix(1);
        property.Path += '.';
    }
    if (!Take('=')) Fail("malformed line \"" + std::string(FWholeLine) + "\"");
    const std::string where = FWhere;
    // While the value is parsed, messages read "Button1.Caption: ..."; FWhere is restored
    // afterwards.
    FWhere += "." + property.Path;
    property.Value = Value();
    SkipBlanks();
    // After a list that spans lines, FLine is what follows ")" on the closing line, so trailing
    // text there is caught too.
    if (!FLine.empty()) Fail("unexpected \"" + std::string(FLine) + "\" after the value");
    FWhere = where;
    return property;
}

// Chooses the value kind from its first character. Identifiers cover True, False, colour names,
// handler names, component names and nil, and their meaning is decided later by the reader.
TStoredValue TParser::Value()
{
    SkipBlanks();
    if (FLine.empty()) Fail("value missing");
    const char c = FLine.front();
    if (c == '\'') return {TStoredValue::String, QuotedString(), {}};
    if (c == '[') return SetValue();
    if (c == '(') return ListValue();
    if (IsDigit(c) || c == '-' || c == '+' || c == '$') return NumberValue();
    if (IsIdentStart(c)) return {TStoredValue::Identifier, Identifier(), {}};
    Fail("malformed value \"" + std::string(FLine) + "\"");
}

// Besides a doubled quote there is no escape, and a string cannot span lines. Example: 'It''s'
// gives It's.
std::string TParser::QuotedString()
{
    SkipBlanks();
    std::string text;
    FLine.remove_prefix(1); // the opening quote
    for (;;) {
        const std::size_t quote = FLine.find('\'');
        if (quote == std::string_view::npos) Fail("string not closed");
        text += FLine.substr(0, quote);
        FLine.remove_prefix(quote + 1);
        // A doubled quote stands for one quote inside the string.
        if (!FLine.starts_with('\'')) return text;
        text += '\'';
        FLine.remove_prefix(1);
    }
}

// Only checks the syntax and keeps the text; the reader converts it once the target type is known.
// A fraction or exponent makes the kind Number. Examples: "-12" and "$FF" are Integer, "1.5e3" is
// Number, while "1.", "-.5" and "12px" fail.
TStoredValue TParser::NumberValue()
{
    std::size_t n = 0;
    const auto digits = [&](auto accept) {
        const std::size_t start = n;
        while (n < FLine.size() && accept(FLine[n]))
            ++n;
        return n > start;
    };
    TStoredValue value{TStoredValue::Integer, {}, {}};
    bool ok = true;
    if (FLine.front() == '$') {
        ++n;
        ok = digits(IsHexDigit);
    } else {
        // FLine is non-empty because Value checked it, so index 0 is safe here.
        if (FLine[n] == '-' || FLine[n] == '+') ++n;
        ok = digits(IsDigit);
        if (ok && n < FLine.size() && FLine[n] == '.') {
            ++n;
            ok = digits(IsDigit);
            value.Kind = TStoredValue::Number;
        }
        if (ok && n < FLine.size() && (FLine[n] == 'e' || FLine[n] == 'E')) {
            ++n;
            if (n < FLine.size() && (FLine[n] == '-' || FLine[n] == '+')) ++n;
            ok = digits(IsDigit);
            value.Kind = TStoredValue::Number;
        }
    }
    if (!ok || (n < FLine.size() && IsIdentChar(FLine[n])))
        Fail("malformed number \"" + std::string(FLine) + "\"");
    value.Text = std::string(FLine.substr(0, n));
    FLine.remove_prefix(n);
    return value;
}

// "[fsBold, fsItalic]" gives two items, and "[]" gives none. The set must close on the same line,
// and its element names are resolved only by IntegerValue.
TStoredValue TParser::SetValue()
{
    TStoredValue value{TStoredValue::Set, {}, {}};
    Take('[');
    if (Take(']')) return value;
    do {
        std::string element = Identifier();
        if (element.empty()) Fail("malformed set \"" + std::string(FWholeLine) + "\"");
        value.Items.push_back(std::move(element));
    } while (Take(','));
    if (!Take(']')) Fail("set not closed with \"]\"");
    return value;
}

// Strings are separated only by blanks or line breaks: ( 'One' 'Two' ) gives two items, and a
// comma between them fails.
TStoredValue TParser::ListValue()
{
    TStoredValue value{TStoredValue::List, {}, {}};
    Take('(');
    // The strings of a list may stand on the following lines.
    for (;;) {
        SkipBlanks();
        if (FLine.empty()) {
            if (!NextLine()) Fail("list not closed with \")\"");
            continue;
        }
        if (Take(')')) return value;
        if (FLine.front() != '\'') Fail("a list holds quoted strings and ends with \")\"");
        value.Items.push_back(QuotedString());
    }
}

} // namespace

// Parses only and touches no form; syntax errors are thrown as EReadError.
TStoredObject ParseDescription(std::string_view Text, const std::string& Source)
{
    return TParser(Text, Source).Parse();
}

// ---- Registry ------------------------------------------------------------------------------

namespace {

// std::less<> lets the name maps be searched with any string-like key without building a
// std::string. Events is keyed by meta-object pointer, then by event name.
struct TRegistry
{
    std::map<std::string, TComponentFactory, std::less<>> Classes;
    // The classes by their meta-objects: which properties can name a component.
    std::map<std::string, const QMetaObject*, std::less<>> Metas;
    std::map<const QMetaObject*, std::map<QByteArray, TEventBinder>> Events;

    // Registers a factory that creates T owned by the given owner, and stores its meta-object
    // under the same class name; a repeated name replaces the earlier entry.
    template <typename T> void Add()
    {
        Classes[T::staticMetaObject.className()] = [](TComponent* Owner) -> TComponent* {
            return new T(Owner);
        };
        Metas[T::staticMetaObject.className()] = &T::staticMetaObject;
    }
    template <typename T, typename TSetter> void AddEvent(const char* Name, TSetter Setter)
    {
        Events[&T::staticMetaObject][Name] = EventBinder<T>(Setter);
    }
};

// The mouse, key, focus, click and drag events are registered once on TCustomControl; FindEvent
// reaches them from any class derived from it.
TRegistry MakeRegistry()
{
    TRegistry registry;
    registry.Add<TLabel>();
    registry.Add<TButton>();
    registry.Add<TBitBtn>();
    registry.Add<TRadioGroup>();
    registry.Add<TSpinEdit>();
    registry.Add<TFontDialog>();
    registry.Add<TColorDialog>();
    registry.Add<TPopupMenu>();
    registry.Add<TMenuItem>();
    // Every control publishes the layer's events; descendants find them here.
    using C = TCustomControl;
    registry.AddEvent<C>("OnMouseDown", &C::SetOnMouseDown);
    registry.AddEvent<C>("OnMouseMove", &C::SetOnMouseMove);
    registry.AddEvent<C>("OnMouseUp", &C::SetOnMouseUp);
    registry.AddEvent<C>("OnEnter", &C::SetOnEnter);
    registry.AddEvent<C>("OnExit", &C::SetOnExit);
    registry.AddEvent<C>("OnKeyDown", &C::SetOnKeyDown);
    registry.AddEvent<C>("OnKeyUp", &C::SetOnKeyUp);
    registry.AddEvent<C>("OnKeyPress", &C::SetOnKeyPress);
    registry.AddEvent<C>("OnClick", &C::SetOnClick);
    registry.AddEvent<C>("OnDblClick", &C::SetOnDblClick);
    registry.AddEvent<C>("OnDragDrop", &C::SetOnDragDrop);
    registry.AddEvent<C>("OnDragOver", &C::SetOnDragOver);
    registry.AddEvent<C>("OnStartDrag", &C::SetOnStartDrag);
    registry.AddEvent<C>("OnEndDrag", &C::SetOnEndDrag);
    registry.AddEvent<TSpinEdit>("OnChange", &TSpinEdit::SetOnChange);
    registry.AddEvent<TMenuItem>("OnClick", &TMenuItem::SetOnClick);
    registry.AddEvent<TPopupMenu>("OnPopup", &TPopupMenu::SetOnPopup);
    return registry;
}

// A function-local static, so it is built on first use and the built-in classes are present before
// any registration or lookup.
TRegistry& Registry()
{
    static TRegistry registry = MakeRegistry();
    return registry;
}

// Whether a property of this class holds a component that a description names.
bool HoldsComponent(const QMetaObject* Class)
{
    if (!Class) return false;
    for (const auto& [name, meta] : Registry().Metas)
        if (meta->inherits(Class)) return true;
    return false;
}

// Searches from the instance's class upward, so a binder registered on a subclass shadows one of
// the same name on a base class.
const TEventBinder* FindEvent(const QMetaObject* Meta, const QByteArray& Name)
{
    const auto& events = Registry().Events;
    for (; Meta; Meta = Meta->superClass()) {
        const auto perClass = events.find(Meta);
        if (perClass == events.end()) continue;
        const auto binder = perClass->second.find(Name);
        if (binder != perClass->second.end()) return &binder->second;
    }
    return nullptr;
}

} // namespace

// A second registration under the same class name replaces the first factory and meta-object.
void RegisterComponentClass(const QMetaObject& Meta, TComponentFactory Factory)
{
    Registry().Classes[Meta.className()] = std::move(Factory);
    Registry().Metas[Meta.className()] = &Meta;
}

// Replaces any binder already registered for this class and name.
void RegisterEvent(const QMetaObject& Meta, const QByteArray& Name, TEventBinder Binder)
{
    Registry().Events[&Meta][Name] = std::move(Binder);
}

// ---- Values --------------------------------------------------------------------------------

namespace {

struct TIdent
{
    const char* Name;
    long long Value;
};

// The names accepted for UInt properties, which IntegerValue treats as colours.
constexpr TIdent ColorIdents[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clBtnFace", clBtnFace},
    {"clWindow", clWindow},
    {"clWindowText", clWindowText},
    {"clBtnText", clBtnText},
    {"clHighlight", clHighlight},
};

// One table serves every set-valued property; the chosen elements' values are OR'ed together.
constexpr TIdent SetElementIdents[] = {
    {"fsBold", fsBold},
    {"fsItalic", fsItalic},
    {"fsUnderline", fsUnderline},
    {"fsStrikeOut", fsStrikeOut},
};

// Linear, case-sensitive exact match; returns nullptr when the name is absent.
template <std::size_t N> const TIdent* FindIdent(const TIdent (&Table)[N], const std::string& Name)
{
    for (const TIdent& ident : Table)
        if (Name == ident.Name) return &ident;
    return nullptr;
}

// Gives a value's text for messages; integers, numbers and identifiers appear as written.
std::string Describe(const TStoredValue& Value)
{
    switch (Value.Kind) {
    case TStoredValue::String:
        return "the string '" + Value.Text + "'";
    case TStoredValue::Set:
        return "a set";
    case TStoredValue::List:
        return "a list";
    default:
        return Value.Text;
    }
}

// The integer range of each integer type a property can have.
bool IntegerRange(QMetaType Type, long long& Low, unsigned long long& High)
{
    switch (Type.id()) {
    case QMetaType::SChar:
    case QMetaType::Char:
        Low = std::numeric_limits<signed char>::min();
        High = std::numeric_limits<signed char>::max();
        return true;
    case QMetaType::UChar:
        Low = 0;
        High = std::numeric_limits<unsigned char>::max();
        return true;
    case QMetaType::Short:
        Low = std::numeric_limits<short>::min();
        High = std::numeric_limits<short>::max();
        return true;
    case QMetaType::UShort:
        Low = 0;
        High = std::numeric_limits<unsigned short>::max();
        return true;
    case QMetaType::Int:
        Low = std::numeric_limits<int>::min();
        High = std::numeric_limits<int>::max();
        return true;
    case QMetaType::UInt:
        Low = 0;
        High = std::numeric_limits<unsigned>::max();
        return true;
    case QMetaType::LongLong:
        Low = std::numeric_limits<long long>::min();
        High = std::numeric_limits<long long>::max();
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Reading -------------------------------------------------------------------------------

namespace {

// Applies one parsed tree to one form. It records the components it creates, the form fields it
// writes and the deferred references, so that forward references can be resolved and a failure can
// be undone.
class TReader
{
public:
    TReader(TForm* Form, std::string Source) : FForm(Form), FSource(std::move(Source)) {}
    void Read(const TStoredObject& Root);

private:
    // Stored points into the parsed tree, so the tree must outlive Read; it supplies the line and
    // name for errors from Loaded.
    struct TCreated
    {
        TComponent* Component;
        const TStoredObject* Stored;
    };

    [[noreturn]] void Fail(int Line, const std::string& Where, const std::string& What) const
    {
        throw EReadError(Place(FSource, Line, Where, What));
    }
    // Property also points into the parsed tree; Where is the message path built when the
    // reference was deferred.
    struct TFixup
    {
        QObject* Instance;
        QMetaProperty Writer;
        const TStoredProperty* Property;
        std::string Where;
    };

    void ReadComponent(const TStoredObject& Stored, QWidget* Parent, TComponent* ParentComponent);
    // A property that names a component; one stored further on is named once all are read.
    bool ReferComponent(QObject* Instance, const QMetaProperty& Writer,
                        const TStoredProperty& Property, const std::string& Where, bool Late);
    TComponent* FindComponent(const std::string& Name) const;
    void SetField(const TStoredObject& Stored, QObject* Instance);
    void OfferParentSettings(TCustomControl* Control, QWidget* Parent) const;
    void ApplyProperty(QObject* Instance, const std::string& Owner,
                       const TStoredProperty& Property);
    QVariant Convert(const QMetaProperty& Target, const TStoredProperty& Property,
                     const std::string& Where) const;
    long long IntegerValue(QMetaType Type, const TStoredProperty& Property,
                           const std::string& Where) const;
    void Rollback();

    TForm* FForm;
    std::string FSource;
    std::vector<TCreated> FCreated;
    std::vector<QMetaProperty> FFields;
    std::vector<TFixup> FFixups;
};

// Works in this order: check the class, set the states, read the form's name and values, read the
// components depth-first, resolve fixups, scale, then call Loaded on the form and then on each
// component in creation order. Any exception rolls back, clears both form states and is rethrown.
void TReader::Read(const TStoredObject& Root)
{
    const std::string formClass = FForm->metaObject()->className();
    // Compares against the form's runtime class, so a description made for a derived form fails on
    // its base.
    if (Root.ClassName != formClass)
        Fail(Root.Line, Root.Name, "describes a " + Root.ClassName + ", not a " + formClass);
    FForm->IncludeState(csLoading);
    FForm->IncludeState(csReading);
    try {
        FForm->SetName(Root.Name);
        for (const TStoredProperty& property : Root.Properties)
            ApplyProperty(FForm, Root.Name, property);
        for (const TStoredObject& stored : Root.Components)
            ReadComponent(stored, FForm, nullptr);
        // With Late set, ReferComponent never adds to FFixups, so the vector is not grown while
        // this loop walks it.
        for (const TFixup& fixup : FFixups)
            ReferComponent(fixup.Instance, fixup.Writer, *fixup.Property, fixup.Where, true);
        FForm->ExcludeState(csReading);

        // The layout was made for the stored text height of the form font.
        const int actual = FForm->ActualTextHeight();
        // Example: a stored TextHeight of 13 with an actual height of 16 calls ScaleBy(16, 13),
        // which enlarges the layout by 16/13. A stored height of zero skips scaling, but the
        // actual height is still recorded.
        if (FForm->TextHeight() > 0 && FForm->TextHeight() != actual)
            FForm->ScaleBy(actual, FForm->TextHeight());
        FForm->SetTextHeight(actual);

        FForm->Loaded();
        for (const TCreated& created : FCreated) {
            try {
                created.Component->Loaded();
            } catch (const std::exception& e) {
                Fail(created.Stored->Line, created.Stored->Name, e.what());
            }
        }
    } catch (...) {
        Rollback();
        FForm->ExcludeState(csReading);
        FForm->ExcludeState(csLoading);
        throw;
    }
}

// Checks that the class is known and that no component owned by the form has this name. Every
// component is owned by the form whatever its nesting, so names are unique across the whole
// description.
void TReader::ReadComponent(const TStoredObject& Stored, QWidget* Parent,
                            TComponent* ParentComponent)
{
    const auto& classes = Registry().Classes;
    const auto factory = classes.find(Stored.ClassName);
    if (factory == classes.end())
        Fail(Stored.Line, Stored.Name, "unknown class " + Stored.ClassName);
    for (int i = 0; i < FForm->ComponentCount(); ++i)
        if (FForm->Components(i)->Name() == Stored.Name)
            Fail(Stored.Line, Stored.Name, "the name is taken by another component");

    TComponent* component = nullptr;
    try {
        // Errors from the factory are reported at the object's stored line.
        component = factory->second(FForm);
    } catch (const std::exception& e) {
        Fail(Stored.Line, Stored.Name, e.what());
    }
    // Recorded right after creation, so Rollback deletes it even if a later step fails.
    FCreated.push_back({component, &Stored});
    component->IncludeState(csLoading);
    component->IncludeState(csReading);

    auto* instance = dynamic_cast<QObject*>(component);
    component->SetName(Stored.Name);
    SetField(Stored, instance);
    auto* control = dynamic_cast<TCustomControl*>(component);
    // The parent is given before the properties are written, and the parent settings are offered
    // only after them, so stored ParentFont and ParentColor values decide what is copied.
    if (control) control->SetParent(Parent);
    // Anything else stored inside a component joins it: an item its menu.
    if (!control && ParentComponent) component->SetParentComponent(ParentComponent);
    for (const TStoredProperty& property : Stored.Properties)
        ApplyProperty(instance, Stored.Name, property);
    if (control) OfferParentSettings(control, Parent);
    // csReading is cleared before the children are read.
    component->ExcludeState(csReading);

    // Children of a widget get it as their parent widget. Children of a non-widget, such as a
    // menu's items, keep the enclosing widget and get the component as their parent component.
    auto* holder = qobject_cast<QWidget*>(instance);
    for (const TStoredObject& child : Stored.Components)
        ReadComponent(child, holder ? holder : Parent, component);
}

// A form property named like the component receives a pointer to it. It must be a writable
// QObject-pointer property whose class the instance's class inherits. The property is recorded so
// Rollback can set it back to null.
void TReader::SetField(const TStoredObject& Stored, QObject* Instance)
{
    const QMetaObject* meta = FForm->metaObject();
    const int index = meta->indexOfProperty(Stored.Name.c_str());
    if (index < 0) return; // a component needs no field
    const QMetaProperty field = meta->property(index);
    const QMetaObject* fieldClass = field.metaType().metaObject();
    if (!(field.metaType().flags() & QMetaType::PointerToQObject) || !fieldClass ||
        !field.isWritable())
        Fail(Stored.Line, Stored.Name, "the form's " + Stored.Name + " is no component field");
    if (!Instance->metaObject()->inherits(fieldClass))
        Fail(Stored.Line, Stored.Name,
             "a " + Stored.ClassName + " does not fit the field of class " +
                 fieldClass->className());
    field.write(FForm, QVariant::fromValue(Instance));
    FFields.push_back(field);
}

// Direct children of the form ask the form. Under a TCustomControl the four values are copied from
// the parent, and under any other widget they are left alone.
void TReader::OfferParentSettings(TCustomControl* Control, QWidget* Parent) const
{
    if (Parent == FForm) {
        FForm->OfferParentSettings(Control);
        return;
    }
    const auto* parent = qobject_cast<TCustomControl*>(Parent);
    if (!parent) return;
    // The Parent flag is set again after each copy, so it stays true whatever the setter does to
    // it.
    if (Control->ParentColor()) {
        Control->SetColor(parent->Color());
        Control->SetParentColor(true);
    }
    if (Control->ParentFont()) {
        Control->Font()->Assign(parent->Font());
        Control->SetParentFont(true);
    }
    if (Control->ParentCtl3D()) {
        Control->SetCtl3D(parent->Ctl3D());
        Control->SetParentCtl3D(true);
    }
    if (Control->ParentShowHint()) {
        Control->SetShowHint(parent->ShowHint());
        Control->SetParentShowHint(true);
    }
}

// Resolves the dotted path, then tries an event binder, then a component reference, and only then
// converts and writes a plain value.
void TReader::ApplyProperty(QObject* Instance, const std::string& Owner,
                            const TStoredProperty& Property)
{
    const std::string where = Owner + "." + Property.Path;
    const QString path = QString::fromStdString(Property.Path);
    const QStringList parts = path.split(u'.');

    // Font.Color: every part but the last names an object whose values are written.
    QObject* target = Instance;
    // Example "Font.Color = clRed" on Button1: Font is read from the button, must be a non-null
    // QObject pointer, and Color is then written on that font object.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QMetaObject* meta = target->metaObject();
        const int index = meta->indexOfProperty(parts[i].toLatin1().constData());
        if (index < 0) Fail(Property.Line, where, "unknown property " + parts[i].toStdString());
        const QMetaProperty object = meta->property(index);
        if (!(object.metaType().flags() & QMetaType::PointerToQObject))
            Fail(Property.Line, where, parts[i].toStdString() + " has no values of its own");
        target = object.read(target).value<QObject*>();
        if (!target) Fail(Property.Line, where, parts[i].toStdString() + " is not there");
    }

    const QByteArray name = parts.back().toLatin1();
    // Events are looked up before Qt properties, so a registered event name wins over a property
    // of the same name.
    if (const TEventBinder* binder = FindEvent(target->metaObject(), name)) {
        if (Property.Value.Kind != TStoredValue::Identifier)
            Fail(Property.Line, where,
                 "the name of a handler expected, found " + Describe(Property.Value));
        const QString handler = QString::fromStdString(Property.Value.Text);
        // The binder returns false when it cannot bind; the form's HasMethod then tells a handler
        // with the wrong signature apart from a missing one.
        if ((*binder)(target, FForm, handler)) return;
        if (FForm->HasMethod(handler))
            Fail(Property.Line, where,
                 "the handler " + Property.Value.Text + " does not fit the event's parameters");
        Fail(Property.Line, where, "the form has no handler " + Property.Value.Text);
    }

    const QMetaObject* meta = target->metaObject();
    const int index = meta->indexOfProperty(name.constData());
    if (index < 0) Fail(Property.Line, where, "unknown property");
    const QMetaProperty writer = meta->property(index);
    if (!writer.isWritable()) Fail(Property.Line, where, "the property is read-only");
    // Returns true when the reference was written or deferred; otherwise the value is converted as
    // an ordinary value.
    if (ReferComponent(target, writer, Property, where, false)) return;
    const QVariant value = Convert(writer, Property, where);
    // The writers would cut such a size quietly; a description that asks for it is wrong.
    if (qobject_cast<QWidget*>(target) && (name == "Width" || name == "Height") &&
        value.toLongLong() > Qor::MaxWindowSize)
        Fail(Property.Line, where,
             Property.Value.Text + " is out of range: a window is at most " +
                 std::to_string(Qor::MaxWindowSize) + " pixels " +
                 (name == "Width" ? "wide" : "high"));
    bool written = false;
    try {
        // A setter's exception is reported like a refusal, at the property's line.
        written = writer.write(target, value);
    } catch (const std::exception& e) {
        Fail(Property.Line, where, e.what());
    }
    if (!written)
        Fail(Property.Line, where, "the value " + Describe(Property.Value) + " was refused");
}

// Chooses the conversion by the property's type: enum, integer, bool, string, string list, then
// real. Any other type is an error.
QVariant TReader::Convert(const QMetaProperty& Target, const TStoredProperty& Property,
                          const std::string& Where) const
{
    const TStoredValue& value = Property.Value;
    const QMetaType type = Target.metaType();
    const auto expect = [&](TStoredValue::TKind Kind, const char* What) {
        if (value.Kind != Kind)
            Fail(Property.Line, Where, std::string(What) + " expected, found " + Describe(value));
    };

    // Example "Align = alClient": the key is looked up in the property's enum, and an unknown key
    // fails with a list of all valid keys.
    if (Target.isEnumType()) {
        const QMetaEnum names = Target.enumerator();
        expect(TStoredValue::Identifier, "an identifier");
        bool known = false;
        const int ordinal = names.keyToValue(value.Text.c_str(), &known);
        if (!known) {
            std::string keys;
            for (int i = 0; i < names.keyCount(); ++i)
                keys += std::string(i ? ", " : "") + names.key(i);
            Fail(Property.Line, Where, value.Text + " is none of " + keys);
        }
        QVariant result(ordinal);
        result.convert(type);
        return result;
    }

    long long low = 0;
    unsigned long long high = 0;
    // Covers colours and sets as well, since both are stored in integer properties.
    if (IntegerRange(type, low, high)) {
        QVariant result(IntegerValue(type, Property, Where));
        result.convert(type);
        return result;
    }

    switch (type.id()) {
    case QMetaType::Bool:
        expect(TStoredValue::Identifier, "True or False");
        if (value.Text != "True" && value.Text != "False")
            Fail(Property.Line, Where, "True or False expected, found " + value.Text);
        return QVariant(value.Text == "True");
    case QMetaType::QString:
        expect(TStoredValue::String, "a quoted string");
        // QString::fromStdString reads the bytes as UTF-8.
        return QVariant(QString::fromStdString(value.Text));
    case QMetaType::QStringList: {
        expect(TStoredValue::List, "a list of strings");
        QStringList items;
        for (const std::string& item : value.Items)
            items << QString::fromStdString(item);
        return QVariant(items);
    }
    default:
        break;
    }

    const bool real = type == QMetaType::fromType<long double>() ||
                      type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>();
    if (real) {
        if (value.Kind != TStoredValue::Integer && value.Kind != TStoredValue::Number)
            Fail(Property.Line, Where, "a number expected, found " + Describe(value));
        // from_chars reads the nearest value whatever the locale; strtold would not.
        long double number = 0;
        // from_chars rejects a leading '+', so it is skipped. Hexadecimal "$" text still fails, so
        // real properties take decimal text only.
        const char* first = value.Text.data() + (value.Text.starts_with('+') ? 1 : 0);
        const char* last = value.Text.data() + value.Text.size();
        const auto [end, error] = std::from_chars(first, last, number);
        // A partial parse leaves end before last, and overflow gives result_out_of_range; both are
        // rejected.
        if (error != std::errc() || end != last)
            Fail(Property.Line, Where, value.Text + " is not a number in range");
        if (type == QMetaType::fromType<long double>()) return QVariant::fromValue(number);
        const double rounded = static_cast<double>(number);
        QVariant result(rounded);
        result.convert(type);
        return result;
    }

    // Reached by object-valued properties that hold no component, such as Font; their own values
    // must be set through a dotted path.
    if (type.flags() & QMetaType::PointerToQObject)
        Fail(Property.Line, Where,
             "is set by its own values, e.g. " + Property.Path + "." + "Color = clBlack");
    Fail(Property.Line, Where, std::string("values of type ") + type.name() + " cannot be read");
}

// Accepts three forms: a colour name (UInt only), a set (any integer type, with its bits not
// range-checked) or an integer literal checked against the type's range. Examples: "$FF" fits Int;
// "$FFFFFFFF" is out of range for Int but fits UInt; "-1" is out of range for UInt because it is
// below low 0.
long long TReader::IntegerValue(QMetaType Type, const TStoredProperty& Property,
                                const std::string& Where) const
{
    const TStoredValue& value = Property.Value;
    long long low = 0;
    unsigned long long high = 0;
    IntegerRange(Type, low, high);
    const bool color = Type.id() == QMetaType::UInt;

    // On other integer types an identifier falls through to the "integer expected" error.
    if (value.Kind == TStoredValue::Identifier && color) {
        if (const TIdent* ident = FindIdent(ColorIdents, value.Text)) return ident->Value;
        Fail(Property.Line, Where, value.Text + " is not a colour");
    }
    if (value.Kind == TStoredValue::Set) {
        long long bits = 0;
        for (const std::string& element : value.Items) {
            const TIdent* ident = FindIdent(SetElementIdents, element);
            if (!ident) Fail(Property.Line, Where, "unknown set element " + element);
            bits |= ident->Value;
        }
        return bits;
    }
    if (value.Kind != TStoredValue::Integer)
        Fail(Property.Line, Where, "an integer expected, found " + Describe(value));

    const std::string& text = value.Text;
    bool inRange = false;
    long long result = 0;
    // Hexadecimal text has no sign, so only the upper bound is checked.
    if (text.starts_with('$')) {
        unsigned long long bits = 0;
        const auto [end, error] =
            std::from_chars(text.data() + 1, text.data() + text.size(), bits, 16);
        inRange = error == std::errc() && bits <= high;
        result = static_cast<long long>(bits);
    } else {
        const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), result);
        // The "result < 0" test comes first, so a negative value is never cast to unsigned; its
        // lower bound was already checked against low.
        inRange = error == std::errc() && result >= low &&
                  (result < 0 || static_cast<unsigned long long>(result) <= high);
    }
    if (!inRange) Fail(Property.Line, Where, text + " is out of range");
    return result;
}

// Checks the form's own name first, then every component the form owns. A component read earlier
// is therefore found whatever its nesting.
TComponent* TReader::FindComponent(const std::string& Name) const
{
    if (FForm->Name() == Name) return FForm;
    for (int i = 0; i < FForm->ComponentCount(); ++i)
        if (FForm->Components(i)->Name() == Name) return FForm->Components(i);
    return nullptr;
}

// Applies only to QObject-pointer properties given an identifier that some registered class fits;
// otherwise it returns false. "nil" writes a null pointer. On the first pass an unknown name is
// deferred, and in the late pass it is an error.
bool TReader::ReferComponent(QObject* Instance, const QMetaProperty& Writer,
                             const TStoredProperty& Property, const std::string& Where, bool Late)
{
    const QMetaObject* expected = Writer.metaType().metaObject();
    if (!(Writer.metaType().flags() & QMetaType::PointerToQObject) ||
        Property.Value.Kind != TStoredValue::Identifier || !HoldsComponent(expected))
        return false;
    const std::string& name = Property.Value.Text;
    QObject* object = nullptr;
    if (name != "nil") {
        TComponent* component = FindComponent(name);
        if (!component && !Late) {
            FFixups.push_back({Instance, Writer, &Property, Where});
            return true;
        }
        if (!component) Fail(Property.Line, Where, "no component is named " + name);
        object = dynamic_cast<QObject*>(component);
        // dynamic_cast gives null when the component is not a QObject, which is reported like a
        // class mismatch.
        if (!object || !object->metaObject()->inherits(expected))
            Fail(Property.Line, Where, name + " is no " + expected->className());
    }
    bool written = false;
    try {
        written = Writer.write(Instance, QVariant::fromValue(object));
    } catch (const std::exception& e) {
        Fail(Property.Line, Where, e.what());
    }
    if (!written) Fail(Property.Line, Where, "the component " + name + " was refused");
    return true;
}

void TReader::Rollback()
{
    // Fields are nulled before any deletion, so no form field is left pointing at a freed
    // component.
    for (const QMetaProperty& field : FFields)
        field.write(FForm, QVariant(field.metaType(), nullptr));
    // Last created first, so that a component goes before the one that holds it.
    while (!FCreated.empty()) {
        TComponent* component = FCreated.back().Component;
        FCreated.pop_back();
        delete component;
    }
}

} // namespace

// The whole text is parsed before the form is touched, so a syntax error leaves the form
// unchanged. The tree lives until Read returns, which keeps the pointers held in FCreated and
// FFixups valid.
void ReadForm(TForm* Form, std::string_view Text, const std::string& Source)
{
    const TStoredObject root = ParseDescription(Text, Source);
    TReader(Form, Source).Read(root);
}

// Resource is opened with QFile, so a Qt resource path or a file path both work. Messages use only
// the file name as their source.
void ReadFormResource(TForm* Form, const QString& Resource)
{
    QFile file(Resource);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError("cannot open the form description " + Resource.toStdString());
    const QByteArray text = file.readAll();
    ReadForm(Form, std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
             QFileInfo(Resource).fileName().toStdString());
}
