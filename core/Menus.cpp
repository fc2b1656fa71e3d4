/*
 * Builds a tree of menu items over Qt actions: each TMenuItem wraps a QAction and makes a QMenu
 * for its children on first need. Add and Remove keep three things in step: the child's FParent,
 * the parent's FItems and the actions in the parent's menu. TPopupMenu holds a root item and shows
 * the root item's menu at a point, after OnPopup.
 */
#include <QorWheel/Menus.h>

#include <QorWheel/SysUtils.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

// ---- TMenuItem -----------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TNonVisualComponent(AOwner), FAction(new QAction(this))
{
    QObject::connect(FAction, &QAction::triggered, this,
                     [this] { GuardEvent([this] { Click(); }); });
}

TMenuItem::~TMenuItem()
{
    // Leaving the parent first takes this item's action out of the parent's menu before the action
    // goes with this object.
    if (FParent) FParent->Remove(this);
    // The items held go too; those with an owner leave its list as they go.
    while (!FItems.empty())
        delete FItems.back();
    if (FMenu && FMenu->isVisible()) {
        // The menu may be delivering the choice that freed this item: let it finish.
        FMenu->hide();
        FMenu->deleteLater();
    } else {
        // FMenu was made with no Qt parent, so this item frees it.
        delete FMenu;
    }
}

QString TMenuItem::Caption() const
{
    // A separator always reads back as "-", whatever text the action holds.
    return FAction->isSeparator() ? QStringLiteral("-") : FAction->text();
}

void TMenuItem::SetCaption(const QString& Value)
{
    FAction->setSeparator(Value == QLatin1String("-"));
    FAction->setText(Value);
}

bool TMenuItem::Checked() const
{
    return FAction->isChecked();
}

void TMenuItem::SetChecked(bool Value)
{
    // Checkable never turns off here: SetChecked(false) on a plain item leaves it uncheckable.
    FAction->setCheckable(FAction->isCheckable() || Value);
    FAction->setChecked(Value);
}

bool TMenuItem::Enabled() const
{
    return FAction->isEnabled();
}

void TMenuItem::SetEnabled(bool Value)
{
    FAction->setEnabled(Value);
}

bool TMenuItem::Visible() const
{
    return FAction->isVisible();
}

void TMenuItem::SetVisible(bool Value)
{
    FAction->setVisible(Value);
}

QMenu* TMenuItem::Menu()
{
    if (!FMenu) {
        FMenu = new QMenu;
        FAction->setMenu(FMenu);
    }
    return FMenu;
}

void TMenuItem::Add(TMenuItem* Item)
{
    if (!Item || Item == this) return;
    // An item sits in at most one list; adding it again to the same parent moves it to the end.
    if (Item->FParent) Item->FParent->Remove(Item);
    Item->FParent = this;
    FItems.push_back(Item);
    Menu()->addAction(Item->FAction);
}

void TMenuItem::Remove(TMenuItem* Item)
{
    const auto at = std::find(FItems.begin(), FItems.end(), Item);
    if (at == FItems.end()) return;
    FItems.erase(at);
    Item->FParent = nullptr;
    // Without a menu no action was ever added, so there is nothing to take out.
    if (FMenu) FMenu->removeAction(Item->FAction);
}

void TMenuItem::Click()
{
    if (FOnClick) FOnClick(this);
}

void TMenuItem::SetParentComponent(TComponent* Value)
{
    // Any other kind of parent is ignored.
    if (auto* menu = dynamic_cast<TPopupMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

// ---- TPopupMenu ----------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TNonVisualComponent(AOwner), FItems(new TMenuItem(this))
{
    // The root menu exists from the start, so the const Menu() only ever hands it out.
    FItems->Menu();
}

TPopupMenu::~TPopupMenu() = default;

TComponent* TPopupMenu::PopupComponent() const
{
    return dynamic_cast<TComponent*>(FPopupComponent.data());
}

void TPopupMenu::SetPopupComponent(TComponent* Value)
{
    // A component that is not a QObject is stored as null.
    FPopupComponent = dynamic_cast<QObject*>(Value);
}

QMenu* TPopupMenu::Menu() const
{
    return FItems->Menu();
}

void TPopupMenu::Popup(int X, int Y)
{
    // OnPopup may free this menu; the guard then stops before it is touched.
    const QPointer<TPopupMenu> alive(this);
    if (FOnPopup) FOnPopup(this);
    // An empty root shows nothing.
    if (!alive || FItems->Count() == 0) return;
    Menu()->popup(QPoint(X, Y));
}
