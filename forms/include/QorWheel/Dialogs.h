// The standard font and colour dialogs as components.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/Graphics.h>
#include <QorWheel/QorWheelFormsExport.h>

#include <functional>
#include <memory>

// Execute shows the font dialog modally; only a confirmation writes the chosen typeface,
// height, style and colour back to Font.
class QORWHEELFORMS_EXPORT TFontDialog : public TNonVisualComponent
{
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(int MinFontSize READ MinFontSize WRITE SetMinFontSize)
    Q_PROPERTY(int MaxFontSize READ MaxFontSize WRITE SetMaxFontSize)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;

    TFont* Font() const { return FFont.get(); }
    // Copies Value into the dialog.
    void SetFont(const TFont* Value) { FFont->Assign(Value); }
    // Sizes in points, kept with the description; the dialog offers every size.
    int MinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(int Value) { FMinFontSize = Value; }
    int MaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(int Value) { FMaxFontSize = Value; }

    bool Execute();

    // Stands in for the user: gets a copy of Font to change and answers confirm (true) or
    // cancel. Tests install one; an empty hook brings the real dialog back.
    using TExecuteHook = std::function<bool(TFont& Chosen)>;
    static void SetExecuteHook(TExecuteHook Hook);

private:
    bool RunDialog(TFont& Chosen) const;

    std::unique_ptr<TFont> FFont;
    int FMinFontSize = 0;
    int FMaxFontSize = 0;
};

// Execute shows the colour dialog modally, starting at Color; only a confirmation changes it.
class QORWHEELFORMS_EXPORT TColorDialog : public TNonVisualComponent
{
    Q_OBJECT
    Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
public:
    explicit TColorDialog(TComponent* AOwner);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { FCtl3D = Value; }

    bool Execute();

    // Stands in for the user, as TFontDialog's hook does.
    using TExecuteHook = std::function<bool(TColor& Chosen)>;
    static void SetExecuteHook(TExecuteHook Hook);

private:
    TColor FColor = clBlack;
    bool FCtl3D = true;
};
