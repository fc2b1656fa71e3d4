// The controls in Qt Designer's widget box, in a group of their own.
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// What Designer shows of one control, and how it makes one.
struct TQorWidgetEntry
{
    QString Class;
    QString Include;
    QString ToolTip;
    QString WhatsThis;
    QString DomXml;
    std::function<QWidget*(QWidget* Parent)> Create;
};

class TQorWidgetFactory final : public QDesignerCustomWidgetInterface
{
public:
    explicit TQorWidgetFactory(TQorWidgetEntry Entry) : FEntry(std::move(Entry)) {}

    QString name() const override { return FEntry.Class; }
    QString group() const override { return QStringLiteral("QorWheel"); }
    QString toolTip() const override { return FEntry.ToolTip; }
    QString whatsThis() const override { return FEntry.WhatsThis; }
    QString includeFile() const override { return FEntry.Include; }
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QString domXml() const override { return FEntry.DomXml; }
    bool isInitialized() const override { return FInitialized; }
    // Designer initialises with its core; a form loaded at run time (QUiLoader) never does, and
    // its controls are then ordinary ones that animate.
    void initialize(QDesignerFormEditorInterface* Core) override;
    QWidget* createWidget(QWidget* Parent) override;

private:
    TQorWidgetEntry FEntry;
    bool FInitialized = false;
    bool FDesigning = false;
    mutable QIcon FIcon;
};

class TQorWheelDesignerPlugin final : public QObject,
                                      public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit TQorWheelDesignerPlugin(QObject* Parent = nullptr);
    ~TQorWheelDesignerPlugin() override;

    QList<QDesignerCustomWidgetInterface*> customWidgets() const override;

private:
    std::vector<std::unique_ptr<TQorWidgetFactory>> FFactories;
};
