// The standard controls a form holds: label, buttons, radio group and spin edit.
#pragma once

#include <QorWheel/Controls.h>
#include <QorWheel/QorWheelFormsExport.h>

#include <QPointer>
#include <QStringList>

#include <cstdint>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class TSpinEditBox;

// A control that only paints: it takes no focus, and a form
// destroys it after its windowed controls.
class QORWHEELFORMS_EXPORT TGraphicControl : public TCustomControl
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    explicit TGraphicControl(TComponent* AOwner);
};

// A control that shows a Qt widget of its own, filling it, in the control's font.
class QORWHEELFORMS_EXPORT TWidgetControl : public TCustomControl
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
public:
    explicit TWidgetControl(TComponent* AOwner);
    ~TWidgetControl() override;

protected:
    // Makes Widget the face of the control: it fills the client area and takes the focus.
    void Host(QWidget* Widget);
    QWidget* Hosted() const { return FHosted; }
    virtual void FontChanged();
    void WMSize() override;

private:
    QWidget* FHosted = nullptr;
};

class QORWHEELFORMS_EXPORT TLabel : public TGraphicControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    explicit TLabel(TComponent* AOwner);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // The control that the label names for assistive tools, as a Qt label names its buddy.
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Value);

    void Loaded() override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // Fits the label to its text, except while it is being read.
    void AdjustBounds();

    QString FCaption;
    bool FAutoSize = true;
    QPointer<QWidget> FFocusControl;
};

class QORWHEELFORMS_EXPORT TButton : public TWidgetControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TButton(TComponent* AOwner);

    QString Caption() const;
    void SetCaption(const QString& Value);

    // What a press does: fires OnClick.
    void Click() override;

protected:
    QPushButton* Button() const { return FButton; }

private:
    QPushButton* FButton = nullptr;
};

namespace Buttons {
Q_NAMESPACE_EXPORT(QORWHEELFORMS_EXPORT)
enum TBitBtnKind : std::uint8_t { bkCustom, bkClose };
Q_ENUM_NS(TBitBtnKind)
} // namespace Buttons
using Buttons::TBitBtnKind;
using enum Buttons::TBitBtnKind;

// A button with a glyph. Of the kind bkClose it closes its form and does nothing else.
class QORWHEELFORMS_EXPORT TBitBtn : public TButton
{
    Q_OBJECT
    Q_PROPERTY(Buttons::TBitBtnKind Kind READ Kind WRITE SetKind)
public:
    explicit TBitBtn(TComponent* AOwner);

    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind Value);

    void Click() override;

private:
    TBitBtnKind FKind = bkCustom;
};

// One radio button per line of Items; OnClick fires only when the user picks another item.
class QORWHEELFORMS_EXPORT TRadioGroup : public TWidgetControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
public:
    explicit TRadioGroup(TComponent* AOwner);

    QString Caption() const;
    void SetCaption(const QString& Value);
    int ItemIndex() const { return FItemIndex; }
    // Selects without OnClick; -1 selects nothing.
    void SetItemIndex(int Value);
    QStringList Items() const { return FItems; }
    void SetItems(const QStringList& Value);

    // The radio button of an item, for tests and for the tab order.
    QAbstractButton* Button(int Index) const;

    void Loaded() override;

protected:
    void FontChanged() override;
    void WMSize() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildButtons();
    void ArrangeButtons();
    void ShowSelection();
    void UserPicked(int Index);

    QGroupBox* FBox = nullptr;
    QButtonGroup* FGroup = nullptr;
    QStringList FItems;
    int FItemIndex = -1;
};

// An edit box for an integer with up and down buttons. Value is the integer in the text, or
// MinValue when the text holds none; MinValue = MaxValue means no limits.
class QORWHEELFORMS_EXPORT TSpinEdit : public TWidgetControl
{
    Q_OBJECT
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
public:
    explicit TSpinEdit(TComponent* AOwner);

    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value) { FMaxValue = Value; }
    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value) { FMinValue = Value; }
    int Value() const;
    void SetValue(int NewValue);

    QString Text() const;
    void SetText(const QString& Value);

    // Steps the value by Delta within the limits, as the buttons and arrow keys do.
    void Step(int Delta);

    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }

    QWidget* Editor() const;

protected:
    virtual void Change();

private:
    int CheckValue(long long NewValue) const;
    void TextChanged();

    TSpinEditBox* FBox = nullptr;
    int FMaxValue = 0;
    int FMinValue = 0;
    TNotifyEvent FOnChange;
};
