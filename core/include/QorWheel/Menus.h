// Popup menus: a component that holds a menu of items, shown on a right click of a control
// whose PopupMenu it is.
#pragma once

#include <QorWheel/Classes.h>
#include <QorWheel/QorWheelExport.h>

#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QMenu;

// One line of a menu; a caption of "-" makes it a separator. Items added to it make it a
// submenu. An item frees the items that it holds.
class QORWHEEL_EXPORT TMenuItem : public TNonVisualComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    QString Caption() const;
    void SetCaption(const QString& Value);
    bool Checked() const;
    void SetChecked(bool Value);
    bool Enabled() const;
    void SetEnabled(bool Value);
    bool Visible() const;
    void SetVisible(bool Value);

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(static_cast<std::size_t>(Index)); }
    TMenuItem* Parent() const { return FParent; }
    // Appends Item, taking it from the item that held it before.
    void Add(TMenuItem* Item);
    void Remove(TMenuItem* Item);

    const TNotifyEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Handler) { FOnClick = std::move(Handler); }
    // What choosing the item does: fires OnClick.
    virtual void Click();

    // The action that stands for the item in its menu, and the menu of its items.
    QAction* Action() const { return FAction; }
    QMenu* Menu();

    // A stored item nested in a menu or in another item joins it.
    void SetParentComponent(TComponent* Value) override;

private:
    QAction* FAction = nullptr;
    QMenu* FMenu = nullptr; // made with the first item added, freed with this item
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TNotifyEvent FOnClick;
};

class QORWHEEL_EXPORT TPopupMenu : public TNonVisualComponent
{
    Q_OBJECT
    Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE SetAutoPopup)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // The items of the menu, held by an item of the menu's own.
    TMenuItem* Items() const { return FItems; }
    // Whether a right click on a control shows the menu.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    // The control that the menu was last shown for.
    TComponent* PopupComponent() const;
    void SetPopupComponent(TComponent* Value);

    // Shows the menu at a point of the screen and returns; a chosen item fires its OnClick.
    virtual void Popup(int X, int Y);
    QMenu* Menu() const;

    const TNotifyEvent& OnPopup() const { return FOnPopup; }
    void SetOnPopup(TNotifyEvent Handler) { FOnPopup = std::move(Handler); }

private:
    TMenuItem* FItems = nullptr;
    bool FAutoPopup = true;
    QPointer<QObject> FPopupComponent;
    TNotifyEvent FOnPopup;
};
