// The controls as Qt widgets: parent constructors, signals, size hints, keys left to the
// window, the mouse wheel, palettes, and Qt's colour and font types.
#include "FrozenClock.h"
#include "WheelProbe.h"

#include <QorWheel/Forms.h>

#include "SystemNames.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Probe = TQorWheelProbe;

// The three controls behind one face, so that a table can run a case on each of them.
enum class TKind { Roller, Wheel, FloatWheel };

std::string KindName(TKind Kind)
{
    switch (Kind) {
    case TKind::Roller:
        return "Roller";
    case TKind::Wheel:
        return "Wheel";
    case TKind::FloatWheel:
        return "FloatWheel";
    }
    return {};
}

TCustomControl* MakeWithParent(TKind Kind, QWidget* Parent)
{
    switch (Kind) {
    case TKind::Roller:
        return new TQorRoller(Parent);
    case TKind::Wheel:
        return new TQorWheel(Parent);
    case TKind::FloatWheel:
        return new TQorFloatWheel(Parent);
    }
    return nullptr;
}

TCustomControl* MakeWithForm(TKind Kind, TForm* Form)
{
    switch (Kind) {
    case TKind::Roller:
        return new TQorRoller(Form);
    case TKind::Wheel:
        return new TQorWheel(Form);
    case TKind::FloatWheel:
        return new TQorFloatWheel(Form);
    }
    return nullptr;
}

const auto AllKinds = ::testing::Values(TKind::Roller, TKind::Wheel, TKind::FloatWheel);
const auto KindNames = [](const auto& Info) { return KindName(Info.param); };

// ---- Construction --------------------------------------------------------------------------

class QtConstruction : public ::testing::TestWithParam<TKind>
{
};

TEST_P(QtConstruction, AParentWidgetParentsShowsAndFreesIt)
{
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    QPointer<TCustomControl> control = MakeWithParent(GetParam(), window);
    layout->addWidget(control);
    EXPECT_EQ(control->parentWidget(), window);
    EXPECT_EQ(control->Owner(), nullptr);
    EXPECT_TRUE(TQorTimingThread::IsRegistered(control));

    window->show();
    EXPECT_TRUE(control->isVisible()) << "shown with its parent";
    const int registered = TQorTimingThread::RegisteredCount();
    delete window;
    EXPECT_TRUE(control.isNull()) << "freed with its parent";
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), registered - 1);
}

TEST_P(QtConstruction, WithoutArgumentsItIsAWindowOfItsOwn)
{
    std::unique_ptr<TCustomControl> control;
    switch (GetParam()) {
    case TKind::Roller:
        control = std::make_unique<TQorRoller>();
        break;
    case TKind::Wheel:
        control = std::make_unique<TQorWheel>();
        break;
    case TKind::FloatWheel:
        control = std::make_unique<TQorFloatWheel>();
        break;
    }
    EXPECT_TRUE(control->isWindow());
    EXPECT_EQ(control->Owner(), nullptr);
    EXPECT_TRUE(TQorTimingThread::IsRegistered(control.get()));
}

TEST_P(QtConstruction, AFormIsBothOwnerAndParent)
{
    auto* form = new TForm(nullptr);
    form->show();
    QPointer<TCustomControl> first = MakeWithForm(GetParam(), form);
    QPointer<TCustomControl> second = MakeWithForm(GetParam(), form);
    for (TCustomControl* control : {first.data(), second.data()}) {
        EXPECT_EQ(control->Owner(), form);
        EXPECT_EQ(control->parentWidget(), form);
        EXPECT_TRUE(TQorTimingThread::IsRegistered(control));
    }
    ASSERT_EQ(form->ComponentCount(), 2);

    // Freed by the form as its owner, last created first.
    std::vector<TCustomControl*> order;
    for (TCustomControl* control : {first.data(), second.data()})
        QObject::connect(control, &QObject::destroyed,
                         [&order, control] { order.push_back(control); });
    TCustomControl* const created[] = {first, second};
    delete form;
    EXPECT_EQ(order, (std::vector<TCustomControl*>{created[1], created[0]}));
}

INSTANTIATE_TEST_SUITE_P(Qt, QtConstruction, AllKinds, KindNames);

TEST(QtConstruction, ARollerOfAWheelIsItsChildAndNeverRegisters)
{
    TQorWheel wheel;
    const int registered = TQorTimingThread::RegisteredCount();
    auto* roller = new TQorRoller(&wheel);
    EXPECT_EQ(roller->Owner(), &wheel);
    EXPECT_EQ(roller->parentWidget(), &wheel);
    EXPECT_FALSE(TQorTimingThread::IsRegistered(roller));
    EXPECT_EQ(roller->HitTest(1, 1), HTTRANSPARENT);
    EXPECT_EQ(TQorTimingThread::RegisteredCount(), registered);
}

TEST(QtConstruction, RollersRebuiltInAVisibleWheelAreShown)
{
    QWidget window;
    auto* wheel = new TQorWheel(&window);
    window.show();
    wheel->SetDigits(7);
    for (TQorRoller* roller : Probe::Rollers(*wheel))
        EXPECT_TRUE(roller->isVisible());
}

} // namespace
