/*
 * Font and colour pickers that work as non-visual components: Execute copies the current value,
 * hands the copy to an execute hook if one is set and otherwise to a Qt dialog, and writes it back
 * only when the user confirms. Each dialog class has one hook, held in a function-local static
 * that every instance shares and that SetExecuteHook replaces. The font dialog turns the stored
 * pixel height into points for Qt's picker and back again, using the primary screen's DPI.
 */
#include <QorWheel/Dialogs.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A single hook for every TFontDialog, empty until SetExecuteHook sets it; while it is empty,
// Execute shows the Qt dialog.
TFontDialog::TExecuteHook& FontHook()
{
    static TFontDialog::TExecuteHook hook;
    return hook;
}

TColorDialog::TExecuteHook& ColorHook()
{
    static TColorDialog::TExecuteHook hook;
    return hook;
}

// Falls back to 96 DPI when there is no primary screen, so the point and pixel conversions still
// have a divisor.
qreal ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

struct TNamedColor
{
    const char* Name;
    TColor Color;
};

// The colours a font can be given, as the font dialog offers them.
constexpr TNamedColor FontColors[] = {
    {"Black", clBlack},   {"Maroon", clMaroon},   {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy},     {"Purple", clPurple},   {"Teal", clTeal},   {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},         {"Lime", clLime},   {"Yellow", clYellow},
    {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua},   {"White", clWhite},
};

// The item data holds the TColor as a quint32, which lets findData match a font's colour exactly.
void AddColor(QComboBox* Box, const QString& Name, TColor Color)
{
    QPixmap swatch(16, 12);
    swatch.fill(ColorToQColor(Color));
    Box->addItem(QIcon(swatch), Name, QVariant::fromValue<quint32>(Color));
}

} // namespace

// ---- TFontDialog ---------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner)
    : TNonVisualComponent(AOwner), FFont(std::make_unique<TFont>())
{
}

TFontDialog::~TFontDialog() = default;

void TFontDialog::SetExecuteHook(TExecuteHook Hook)
{
    FontHook() = std::move(Hook);
}

// The dialog works on a copy, so a cancel, from the hook or from the user, leaves FFont untouched.
bool TFontDialog::Execute()
{
    TFont chosen;
    chosen.Assign(FFont.get());
    const bool confirmed = FontHook() ? FontHook()(chosen) : RunDialog(chosen);
    if (confirmed) FFont->Assign(&chosen);
    return confirmed;
}

bool TFontDialog::RunDialog(TFont& Chosen) const
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QObject::tr("Font"));

    // Qt's font picker, without its buttons, plus the colour that a font has here.
    auto* picker = new QFontDialog(&dialog);
    picker->setWindowFlags(Qt::Widget);
    picker->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // The picker lists the faces that exist, so it starts at the one standing in for ours.
    QFont initial = Chosen.ToQFont();
    // The requested family is replaced by the face that actually resolves, so the picker can
    // select an entry it lists.
    initial.setFamily(QFontInfo(initial).family());
    // Turns pixels into points: a pixel size of 16 at 96 DPI gives 16 × 72 / 96 = 12 pt.
    initial.setPointSizeF(initial.pixelSize() * 72.0 / ScreenDpi());
    picker->setCurrentFont(initial);

    auto* color = new QComboBox(&dialog);
    for (const TNamedColor& named : FontColors)
        AddColor(color, QObject::tr(named.Name), named.Color);
    // A colour that is not among the sixteen named ones gets a "Current" entry, so the findData
    // below never returns -1.
    if (color->findData(QVariant::fromValue<quint32>(Chosen.Color())) < 0)
        AddColor(color, QObject::tr("Current"), Chosen.Color());
    color->setCurrentIndex(color->findData(QVariant::fromValue<quint32>(Chosen.Color())));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The picker is a dialog too: Escape inside it must close the whole dialog.
    QObject::connect(picker, &QDialog::accepted, &dialog, &QDialog::accept);
    QObject::connect(picker, &QDialog::rejected, &dialog, &QDialog::reject);

    auto* effects = new QFormLayout;
    effects->addRow(QObject::tr("C&olour:"), color);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(picker);
    layout->addLayout(effects);
    layout->addWidget(buttons);

    // On cancel, Chosen keeps the values it came in with.
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont font = picker->currentFont();
    Chosen.SetName(font.family());
    // Points go back to pixels and are stored negated: 12 pt at 96 DPI gives -16.
    Chosen.SetHeight(-qRound(font.pointSizeF() * ScreenDpi() / 72.0));
    Chosen.SetStyle((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
                    (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
    Chosen.SetColor(color->currentData().value<quint32>());
    return true;
}

// ---- TColorDialog --------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner) : TNonVisualComponent(AOwner)
{
}

void TColorDialog::SetExecuteHook(TExecuteHook Hook)
{
    ColorHook() = std::move(Hook);
}

// Follows the same copy-then-commit order as TFontDialog::Execute; Qt's own dialog is used instead
// of the platform's native one.
bool TColorDialog::Execute()
{
    TColor chosen = FColor;
    bool confirmed = false;
    if (ColorHook()) {
        confirmed = ColorHook()(chosen);
    } else {
        QColorDialog dialog(ColorToQColor(FColor), QApplication::activeWindow());
        dialog.setWindowTitle(QObject::tr("Color"));
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        confirmed = dialog.exec() == QDialog::Accepted;
        if (confirmed) chosen = QColorToColor(dialog.selectedColor());
    }
    if (confirmed) FColor = chosen;
    return confirmed;
}
