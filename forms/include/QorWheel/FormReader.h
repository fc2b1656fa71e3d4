// Reading a form's stored description: plain text of the shape
//
//   object Form1: TForm1
//     Caption = 'A window'
//     Font.Height = -11
//     object Label1: TLabel
//       Left = 8
//     end
//   end
//
// Components are created by class name, named, parented and given their values in stored
// order through the properties' writers; events are bound to the form's handlers by name.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/Forms.h>
#include <QorWheel/QorWheelFormsExport.h>
#include <QorWheel/SysUtils.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A description that cannot be read; the message names the place and the cause.
class QORWHEELFORMS_EXPORT EReadError : public Qor::Exception
{
public:
    using Exception::Exception;
};

// A stored value as written: the writer's type decides what it may be.
struct QORWHEELFORMS_EXPORT TStoredValue
{
    enum TKind { Integer, Number, String, Identifier, Set, List };
    TKind Kind = Integer;
    std::string Text;               // the literal, the string's contents or the identifier
    std::vector<std::string> Items; // the elements of a set or the strings of a list
};

struct QORWHEELFORMS_EXPORT TStoredProperty
{
    std::string Path; // "Left", "Font.Color"
    TStoredValue Value;
    int Line = 0;
};

struct QORWHEELFORMS_EXPORT TStoredObject
{
    std::string Name;
    std::string ClassName;
    int Line = 0;
    std::vector<TStoredProperty> Properties;
    std::vector<TStoredObject> Components;
};

// Parses a description without creating anything; raises EReadError for malformed text.
QORWHEELFORMS_EXPORT TStoredObject ParseDescription(std::string_view Text,
                                                    const std::string& Source);

// Reads a description into Form, whose class it must describe. On failure every component
// created so far is destroyed again before the EReadError leaves.
QORWHEELFORMS_EXPORT void ReadForm(TForm* Form, std::string_view Text, const std::string& Source);
QORWHEELFORMS_EXPORT void ReadFormResource(TForm* Form, const QString& Resource);

// Classes that a description can name, by their class name; registering a name again
// replaces its factory. The standard controls and dialogs are registered from the start.
using TComponentFactory = std::function<TComponent*(TComponent* Owner)>;
QORWHEELFORMS_EXPORT void RegisterComponentClass(const QMetaObject& Meta,
                                                 TComponentFactory Factory);
template <typename T> void RegisterComponentClass()
{
    RegisterComponentClass(T::staticMetaObject,
                           [](TComponent* Owner) -> TComponent* { return new T(Owner); });
}

// Events that a description can bind, per class; descendants inherit them. A binder gives
// Instance the form's handler of that name if its parameters fit the event, and says whether
// one did.
using TEventBinder =
    std::function<bool(QObject* Instance, TForm* Form, const QString& HandlerName)>;
QORWHEELFORMS_EXPORT void RegisterEvent(const QMetaObject& Meta, const QByteArray& Name,
                                        TEventBinder Binder);
// The binder of the event that Setter assigns, of whatever type.
template <typename T, typename TClass, typename... Args>
TEventBinder EventBinder(void (TClass::*Setter)(std::function<void(Args...)>))
{
    return [Setter](QObject* Instance, TForm* Form, const QString& HandlerName) {
        auto handler = Form->template MethodAddressOf<Args...>(HandlerName);
        if (!handler) return false;
        (static_cast<T*>(Instance)->*Setter)(std::move(handler));
        return true;
    };
}
// RegisterEvent<TClass>("OnX", &TClass::SetOnX)
template <typename T, typename TClass, typename... Args>
void RegisterEvent(const char* Name, void (TClass::*Setter)(std::function<void(Args...)>))
{
    RegisterEvent(T::staticMetaObject, Name, EventBinder<T>(Setter));
}
