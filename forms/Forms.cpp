/*
 * Builds top-level forms and the application object on Qt widgets. TForm is both a window and the
 * owner of its controls. It keeps an outer size that counts the window frame, hands its colour,
 * font, hint and 3D settings to controls that inherit them, and scales their bounds. After loading
 * it chains the tab order, and it finds handler methods by name through Qt's meta-object.
 * TApplication holds the main form: Run shows it and enters the event loop, and Terminate ends
 * that loop; closing the main form calls Terminate, and closing any other form only hides it.
 */
#include <QorWheel/Forms.h>

#include <QorWheel/FormReader.h>
#include <QorWheel/StdCtrls.h>
#include <QorWheel/SysUtils.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

// The one application object: its constructor sets it and its destructor clears it, and Close
// reads it to choose between ending the program and hiding the form.
TApplication* Application = nullptr;

namespace {

// Multiplies in double before dividing, so the product cannot overflow int, then rounds to
// nearest: MulDiv(75, 120, 96) is 93.75, giving 94. ScaleBy rejects a denominator of zero or below
// before calling it.
int MulDiv(int Number, int Numerator, int Denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(Number) * Numerator / Denominator));
}

// The widgets of Control that can take the focus, in the order of their creation.
std::vector<QWidget*> FocusTargets(TCustomControl* Control)
{
    std::vector<QWidget*> targets;
    const auto take = [&targets](QWidget* Widget) {
        // A widget with a focus proxy hands the focus on; the proxy is listed itself.
        if (Widget->focusPolicy() != Qt::NoFocus && !Widget->focusProxy())
            targets.push_back(Widget);
    };
    // The control comes first, then all its descendants. For a control that hosts a widget as
    // focus proxy, the control is skipped and the hosted widget is listed.
    take(Control);
    for (QWidget* child : Control->findChildren<QWidget*>())
        take(child);
    return targets;
}

} // namespace

// ---- TForm ---------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner)
    : QWidget(nullptr), TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // Needed so that the Window colour SetColor puts in the palette actually fills the background.
    setAutoFillBackground(true);
    SetColor(clBtnFace);
    FFont->OnChange = [this] { FontChanged(); };
    // Applies the starting font once, since OnChange only fires on later changes; FTextHeight is
    // measured after that.
    FontChanged();
    FTextHeight = ActualTextHeight();
}

TForm::~TForm()
{
    IncludeState(csDestroying);
    // Every owned component is marked before any is deleted, so each can see that its siblings are
    // being destroyed too.
    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->IncludeState(csDestroying);
    // The window goes first, then the controls, then the other components.
    hide();
    DestroyControls();
    DestroyComponents();
    // Detached so that FFont, destroyed after this body, cannot call FontChanged on a
    // half-destroyed form.
    FFont->OnChange = nullptr;
}

void TForm::DestroyControls()
{
    // Windowed controls before the graphic ones, each kind last created first.
    for (const bool graphic : {false, true}) {
        // The scan restarts after each delete instead of keeping an index, because a deletion can
        // change the owner's component list. A pass ends once no control of its kind is left.
        for (;;) {
            TComponent* last = nullptr;
            for (int i = ComponentCount() - 1; i >= 0 && !last; --i) {
                auto* control = dynamic_cast<TCustomControl*>(Components(i));
                if (control && (dynamic_cast<TGraphicControl*>(control) != nullptr) == graphic)
                    last = control;
            }
            if (!last) break;
            delete last;
        }
    }
}

void TForm::SetWidth(int Value)
{
    // FOuterSize holds the wanted size including the frame; a negative side means not set yet, and
    // then the current height is taken.
    FOuterSize = QSize(Value, FOuterSize.height() >= 0 ? FOuterSize.height() : Height());
    FitOuterSize();
}

void TForm::SetHeight(int Value)
{
    FOuterSize = QSize(FOuterSize.width() >= 0 ? FOuterSize.width() : Width(), Value);
    FitOuterSize();
}

void TForm::FitOuterSize()
{
    // Does nothing until SetWidth or SetHeight has given both sides a non-negative value.
    if (!FOuterSize.isValid()) return;
    // Until the window manager has framed the window, the frame counts as nothing.
    const QSize frame = frameGeometry().size() - geometry().size();
    // Cut as a control's size is: no window can be larger.
    resize((FOuterSize - frame)
               .expandedTo(QSize(1, 1))
               .boundedTo(QSize(Qor::MaxWindowSize, Qor::MaxWindowSize)));
    // While the frame is still null the fit counts as provisional, so showEvent and moveEvent try
    // it again.
    FOuterFitted = !frame.isNull();
}

void TForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!FOuterFitted) FitOuterSize();
}

void TForm::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    // Each move of a shown window retries the fit until a nonzero frame has been counted once.
    if (!FOuterFitted && isVisible()) FitOuterSize();
}

// Only the form's own background changes; controls get FColor when OfferParentSettings is called
// for them.
void TForm::SetColor(TColor Value)
{
    FColor = Value;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(FColor));
    setPalette(palette);
}

int TForm::ActualTextHeight() const
{
    return QFontMetrics(FFont->ToQFont()).height();
}

void TForm::FontChanged()
{
    setFont(FFont->ToQFont());
    // Only direct children are visited. Assign fires the control's own font OnChange, which clears
    // ParentFont, so the flag is set back afterwards.
    for (TCustomControl* control : findChildren<TCustomControl*>(Qt::FindDirectChildrenOnly)) {
        if (!control->ParentFont()) continue;
        control->Font()->Assign(FFont.get());
        control->SetParentFont(true);
    }
}

void TForm::SetShowHint(bool Value)
{
    FShowHint = Value;
    // The setter may clear the inheriting flag, so it is restored after each copy.
    for (TCustomControl* control : findChildren<TCustomControl*>(Qt::FindDirectChildrenOnly)) {
        if (!control->ParentShowHint()) continue;
        control->SetShowHint(Value);
        control->SetParentShowHint(true);
    }
}

// Each of the four settings is copied only if the control inherits it, and the inheriting flag is
// set again after the setter.
void TForm::OfferParentSettings(TCustomControl* Control) const
{
    if (Control->ParentColor()) {
        Control->SetColor(FColor);
        Control->SetParentColor(true);
    }
    if (Control->ParentFont()) {
        Control->Font()->Assign(FFont.get());
        Control->SetParentFont(true);
    }
    if (Control->ParentCtl3D()) {
        Control->SetCtl3D(Ctl3D());
        Control->SetParentCtl3D(true);
    }
    if (Control->ParentShowHint()) {
        Control->SetShowHint(FShowHint);
        Control->SetParentShowHint(true);
    }
}

void TForm::ScaleBy(int M, int D)
{
    // Equal factors change nothing; a denominator of zero or below would divide by zero.
    if (M == D || D <= 0) return;
    // Every owned control is scaled, not only direct children. Example M=120, D=96: Left 10
    // becomes 13 (12.5 rounded), width 75 becomes 94.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* control = dynamic_cast<TCustomControl*>(Components(i));
        if (!control) continue;
        control->SetBounds(MulDiv(control->Left(), M, D), MulDiv(control->Top(), M, D),
                           MulDiv(control->Width(), M, D), MulDiv(control->Height(), M, D));
    }
    if (FOuterSize.isValid()) {
        FOuterSize = QSize(MulDiv(FOuterSize.width(), M, D), MulDiv(FOuterSize.height(), M, D));
        FitOuterSize();
    }
}

void TForm::ReadComponentRes(const QString& Resource)
{
    ReadFormResource(this, Resource);
}

void TForm::Loaded()
{
    TComponent::Loaded();
    // Runs after reading, when every control has its stored TabOrder.
    UpdateTabOrder();
}

// Only owned controls placed directly on the form with a TabOrder of 0 or more take part. The
// stable sort keeps creation order among equal TabOrders. Example: a button with TabOrder 1 and a
// spin edit with 0 chain the spin edit's editor, then the button's push button.
void TForm::UpdateTabOrder()
{
    std::vector<TCustomControl*> controls;
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* control = dynamic_cast<TCustomControl*>(Components(i));
        if (control && control->parentWidget() == this && control->TabOrder() >= 0)
            controls.push_back(control);
    }
    std::stable_sort(controls.begin(), controls.end(),
                     [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    QWidget* previous = nullptr;
    for (TCustomControl* control : controls) {
        for (QWidget* target : FocusTargets(control)) {
            if (previous) setTabOrder(previous, target);
            previous = target;
        }
    }
}

void TForm::Close()
{
    // The main form ends the event loop; any other form is only hidden, not destroyed.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else
        hide();
}

void TForm::closeEvent(QCloseEvent* Event)
{
    // The close box closes the way Close does; the window itself goes at destruction.
    Event->ignore();
    GuardEvent([this] { Close(); });
}

TNotifyEvent TForm::MethodAddress(const QString& Name)
{
    // Looks for a handler that takes one TObject*.
    return MethodAddressOf<TObject*>(Name);
}

namespace {

// The type of a parameter that a handler takes by reference, which moc does not record: found
// by the name written, the layer's names among those known.
QMetaType WrittenType(QByteArray Name)
{
    static std::once_flag once;
    // Registration happens once per process, and thread-safely through call_once, so that
    // QMetaType::fromName can resolve these written names.
    std::call_once(once, [] {
        qRegisterMetaType<QObject*>("TObject*");
        qRegisterMetaType<std::uint16_t>("std::uint16_t");
        qRegisterMetaType<std::uint16_t>("uint16_t");
        qRegisterMetaType<TShiftState>("TShiftState");
        qRegisterMetaType<TColor>("TColor");
        qRegisterMetaType<TFont*>("TFont*");
        qRegisterMetaType<TDragObject*>("TDragObject*");
    });
    // Example: "TShiftState&" becomes "TShiftState" before lookup.
    Name.chop(1); // the '&'
    return QMetaType::fromName(QMetaObject::normalizedType(Name.constData()));
}

} // namespace

int TForm::MethodIndex(const QString& Name, const QMetaType* Types, const bool* ByReference,
                       int Count) const
{
    const QByteArray name = Name.toLatin1();
    const QMetaObject* meta = metaObject();
    // Searching from the highest index finds a method of the most derived class before a base
    // class method with the same name. Signals never match. Types and ByReference must each hold
    // Count entries, and -1 means no method fits.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.methodType() == QMetaMethod::Signal ||
            method.parameterCount() != Count)
            continue;
        const QList<QByteArray> written = method.parameterTypes();
        bool fits = true;
        for (int p = 0; p < Count && fits; ++p) {
            const bool byReference = written[p].endsWith('&');
            const QMetaType type =
                byReference ? WrittenType(written[p]) : method.parameterMetaType(p);
            // Both the by-reference flag and the type must agree for each parameter.
            fits = byReference == ByReference[p] && type == Types[p];
        }
        if (fits) return i;
    }
    return -1;
}

bool TForm::HasMethod(const QString& Name) const
{
    const QByteArray name = Name.toLatin1();
    const QMetaObject* meta = metaObject();
    // Unlike MethodIndex, this ignores the parameters: any non-signal method with the name counts.
    for (int i = meta->methodCount() - 1; i >= 0; --i)
        if (meta->method(i).name() == name && meta->method(i).methodType() != QMetaMethod::Signal)
            return true;
    return false;
}

TForm* GetParentForm(const QWidget* Control)
{
    // window() is the top-level widget; the result is null for a null control or when that window
    // is not a TForm.
    return Control ? qobject_cast<TForm*>(Control->window()) : nullptr;
}

// ---- TApplication --------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr)
{
    Application = this;
    // Stored forms name the classic dialog face; these have its text height and about its
    // widths, so that stored layouts fit.
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
}

TApplication::~TApplication()
{
    // Marks the owned components the same way TForm's destructor does before deleting them.
    IncludeState(csDestroying);
    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->IncludeState(csDestroying);
    DestroyComponents();
    Application = nullptr;
}

int TApplication::Run()
{
    // Returns 0 without entering a loop when there is no main form or when Terminate was already
    // called. Otherwise it returns exec's result.
    if (!FMainForm || FTerminated) return 0;
    FMainForm->show();
    return QApplication::exec();
}

void TApplication::Terminate()
{
    FTerminated = true;
    // FTerminated matters when this is called before Run, because there is no running loop for
    // exit to end yet.
    QCoreApplication::exit(0);
}
