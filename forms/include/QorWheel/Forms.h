// Top-level windows read from a stored description, and the application that runs them.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/Controls.h>
#include <QorWheel/Graphics.h>
#include <QorWheel/QorWheelFormsExport.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>

class QORWHEELFORMS_EXPORT TForm : public QWidget, public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(int PixelsPerInch READ PixelsPerInch WRITE SetPixelsPerInch)
    Q_PROPERTY(int TextHeight READ TextHeight WRITE SetTextHeight)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // The screen position and the outer size of the window, frame included.
    int Left() const { return frameGeometry().x(); }
    void SetLeft(int Value) { move(Value, Top()); }
    int Top() const { return frameGeometry().y(); }
    void SetTop(int Value) { move(Left(), Value); }
    int Width() const { return frameGeometry().width(); }
    void SetWidth(int Value);
    int Height() const { return frameGeometry().height(); }
    void SetHeight(int Value);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Value) { setWindowTitle(Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* Value) { FFont->Assign(Value); }
    bool Ctl3D() const { return true; }
    // Whether the controls that follow the form show their hints.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    // The text height of the form font that the layout was made for.
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int Value) { FTextHeight = Value; }
    // The text height that the form font actually has here.
    int ActualTextHeight() const;

    // Reads the stored description of the form from a resource (see FormReader.h).
    void ReadComponentRes(const QString& Resource);

    // Closes the form; the main form's close ends the application's message loop.
    void Close();

    // The published handler of that name (a Q_INVOKABLE method taking the sender), or an empty
    // event when the form has none.
    TNotifyEvent MethodAddress(const QString& Name);
    // The same for an event of any type: the handler's parameters must be the event's, a
    // parameter that the event passes by reference declared as one.
    template <typename... Args> std::function<void(Args...)> MethodAddressOf(const QString& Name)
    {
        const QMetaType types[] = {QMetaType::fromType<std::remove_cvref_t<Args>>()...};
        const bool byReference[] = {std::is_lvalue_reference_v<Args>...};
        const int index = MethodIndex(Name, types, byReference, sizeof...(Args));
        if (index < 0) return {};
        return [this, index](Args... Arguments) {
            void* argv[] = {nullptr, const_cast<void*>(static_cast<const void*>(&Arguments))...};
            QMetaObject::metacall(this, QMetaObject::InvokeMetaMethod, index, argv);
        };
    }
    // Whether the form publishes a handler of that name at all, whatever its parameters.
    bool HasMethod(const QString& Name) const;

    // Gives a control that follows its parent the form's colour, font and 3-D setting.
    void OfferParentSettings(TCustomControl* Control) const;
    // Scales the positions and sizes of the form and its controls by M / D.
    void ScaleBy(int M, int D);

    void Loaded() override;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    int MethodIndex(const QString& Name, const QMetaType* Types, const bool* ByReference,
                    int Count) const;
    void FontChanged();
    void UpdateTabOrder();
    void FitOuterSize();
    void DestroyControls();

    TColor FColor = clBtnFace;
    std::unique_ptr<TFont> FFont;
    int FPixelsPerInch = 96;
    int FTextHeight = 0;
    bool FShowHint = false;
    QSize FOuterSize;
    bool FOuterFitted = false;
};

// The form that holds Control, or nullptr.
QORWHEELFORMS_EXPORT TForm* GetParentForm(const QWidget* Control);

// The program's forms and its message loop. Owns every form it creates.
class QORWHEELFORMS_EXPORT TApplication : public TComponent
{
public:
    TApplication();
    ~TApplication() override;

    void Initialize() {}

    // Creates a form owned by the application; the first one becomes the main form.
    template <typename T> void CreateForm(T*& Reference)
    {
        Reference = new T(this);
        if (!FMainForm) FMainForm = Reference;
    }
    TForm* MainForm() const { return FMainForm; }

    // Shows the main form and runs the message loop until Terminate; returns the exit code.
    int Run();
    // Ends the message loop, also when it has not started yet.
    void Terminate();
    bool Terminated() const { return FTerminated; }

private:
    QPointer<TForm> FMainForm;
    bool FTerminated = false;
};

// The one application object while it exists, else nullptr.
extern QORWHEELFORMS_EXPORT TApplication* Application;
