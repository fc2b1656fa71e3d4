// The platform layer: ownership, component state, fonts, lines, the largest sizes, the hand-over
// between threads and the tick count.
#include <QorWheel/Classes.h>
#include <QorWheel/Controls.h>
#include <QorWheel/Graphics.h>
#include <QorWheel/SysUtils.h>

#include "NamedRows.h"
#include "UnqualifiedNames.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using TLog = std::vector<std::string>;

// Appends its tag to a shared log when it is destroyed, so the log records the order in which an
// owner frees what it owns. The log is held by reference and must outlive every logged component.
class TLoggedComponent : public TNonVisualComponent
{
public:
    TLoggedComponent(TComponent* AOwner, std::string Tag, TLog& Log)
        : TNonVisualComponent(AOwner), FTag(std::move(Tag)), FLog(Log)
    {
    }
    ~TLoggedComponent() override { FLog.push_back(FTag); }

private:
    std::string FTag;
    TLog& FLog;
};

// The windowed counterpart of TLoggedComponent, which records its tag on destruction in the same
// way.
class TLoggedControl : public TCustomControl
{
public:
    TLoggedControl(TComponent* AOwner, std::string Tag, TLog& Log)
        : TCustomControl(AOwner), FTag(std::move(Tag)), FLog(Log)
    {
    }
    ~TLoggedControl() override { FLog.push_back(FTag); }

private:
    std::string FTag;
    TLog& FLog;
};

// ---- Ownership -----------------------------------------------------------------------------

struct TOwnershipCase
{
    const char* Name;
    bool Controls;     // windowed controls parented to their owner, which Qt would free itself
    const char* Early; // a component freed by hand before its owner, or nullptr
    // The tags in the order their destructors run.
    TLog Expected;
};

class Ownership : public ::testing::TestWithParam<TOwnershipCase>
{
};

TEST_P(Ownership, OwnerFreesLastCreatedFirst)
{
    const TOwnershipCase& c = GetParam();
    TLog log;
    std::vector<TComponent*> owned;
    // Both branches leave owned as owner, A, B, C, so a tag letter maps to an index: 'A' is 1 and
    // 'C' is 3.
    if (c.Controls) {
        auto* owner = new TLoggedControl(nullptr, "owner", log);
        for (const char* tag : {"A", "B", "C"}) {
            auto* control = new TLoggedControl(owner, tag, log);
            control->SetParent(owner);
            owned.push_back(control);
        }
        owned.insert(owned.begin(), owner);
    } else {
        auto* owner = new TLoggedComponent(nullptr, "owner", log);
        owned.push_back(owner);
        for (const char* tag : {"A", "B", "C"})
            owned.push_back(new TLoggedComponent(owner, tag, log));
    }
    EXPECT_EQ(owned[0]->ComponentCount(), 3);
    if (c.Early) {
        // For example, Early "B" gives 'B' - 'A' + 1 = 2, which is owned[2], the component tagged
        // B.
        const int index = c.Early[0] - 'A' + 1;
        delete owned[index];
        // Freeing a component by hand takes it off its owner's list, so the count drops from 3 to
        // 2, and the owner does not free it a second time. The log shows it only once.
        EXPECT_EQ(owned[0]->ComponentCount(), 2);
    }
    // "owner" is logged first because the derived destructor's body runs before the base
    // destructor, which then frees the owned components from the last created to the first.
    delete owned[0];
    EXPECT_EQ(log, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, Ownership,
    ::testing::Values(TOwnershipCase{"Components", false, nullptr, {"owner", "C", "B", "A"}},
                      TOwnershipCase{"ParentedControls", true, nullptr, {"owner", "C", "B", "A"}},
                      TOwnershipCase{"OneFreedEarly", false, "B", {"B", "owner", "C", "A"}},
                      TOwnershipCase{"ControlFreedEarly", true, "C", {"C", "owner", "B", "A"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The designing state passes down ownership, reaching grandchild through designed, but it does not
// come from an owner that is not designing. It also does not bring csLoading with it.
TEST(Platform, DesigningOwnerMakesItsComponentsDesigned)
{
    TNonVisualComponent plain(nullptr);
    TNonVisualComponent designer(nullptr);
    designer.SetDesigning(true);

    auto* designed = new TNonVisualComponent(&designer);
    auto* designedControl = new TCustomControl(&designer);
    auto* grandchild = new TNonVisualComponent(designed);
    auto* ordinary = new TCustomControl(&plain);

    EXPECT_TRUE(designed->ComponentState().Contains(csDesigning));
    EXPECT_TRUE(designedControl->ComponentState().Contains(csDesigning));
    EXPECT_TRUE(grandchild->ComponentState().Contains(csDesigning));
    EXPECT_FALSE(ordinary->ComponentState().Contains(csDesigning));
    EXPECT_FALSE(designed->ComponentState().Contains(csLoading));
}

// A component made inside a designing scope is designing from its first constructor on, so a
// derived constructor already sees it; nested scopes keep it on until the outermost one ends.
class TStateAtConstruction : public TCustomControl
{
public:
    TStateAtConstruction() : TCustomControl(nullptr, nullptr)
    {
        // This runs in the derived constructor, after the base constructors, so the flag must
        // already be set while the base class is being constructed.
        SeenDesigning = ComponentState().Contains(csDesigning);
    }
    bool SeenDesigning = false;
};

TEST(Platform, DesigningScopeMakesComponentsDesignedFromTheirConstructorOn)
{
    EXPECT_FALSE(TDesigningScope::Active());
    {
        TDesigningScope outer;
        {
            TDesigningScope inner;
            TStateAtConstruction nested;
            EXPECT_TRUE(nested.SeenDesigning);
        }
        // The inner scope has ended but the outer one is still open, so nesting is counted and not
        // just switched off.
        EXPECT_TRUE(TDesigningScope::Active());
        TStateAtConstruction control;
        TNonVisualComponent component(nullptr);
        EXPECT_TRUE(control.SeenDesigning);
        EXPECT_TRUE(component.ComponentState().Contains(csDesigning));
    }
    EXPECT_FALSE(TDesigningScope::Active());
    TStateAtConstruction after;
    EXPECT_FALSE(after.SeenDesigning);
}

TEST(Platform, DesigningScopeIsPerThread)
{
    TDesigningScope scope;
    // The flag starts as true, so a false can only come from the other thread's read, which join
    // makes sure has finished.
    bool otherThreadDesigning = true;
    std::thread other([&] { otherThreadDesigning = TDesigningScope::Active(); });
    other.join();
    EXPECT_FALSE(otherThreadDesigning);
}

// ---- Fonts ---------------------------------------------------------------------------------

class FontHeight : public ::testing::TestWithParam<int>
{
};

// A negative height sets the character's pixel size directly. A positive height sets the cell,
// ascent plus descent, to within one pixel.
TEST_P(FontHeight, PositiveIsTheCellNegativeTheCharacter)
{
    const int pixels = GetParam();
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans"));

    font.SetHeight(-pixels);
    EXPECT_EQ(font.ToQFont().pixelSize(), pixels);

    font.SetHeight(pixels);
    const QFontMetrics metrics(font.ToQFont());
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), pixels, 1);
    // The cell includes the internal leading, so the character is smaller than the cell.
    EXPECT_LT(font.ToQFont().pixelSize(), pixels);
}

INSTANTIATE_TEST_SUITE_P(Platform, FontHeight, ::testing::Values(8, 13, 20, 48, 127));

// Assign copies values and fires OnChange once. Later changes to the source do not reach the
// target. Assigning the font to itself or from nullptr fires nothing more.
TEST(Platform, FontAssignCopiesEveryValueAndAdoptsNothing)
{
    TFont source;
    source.SetName(QStringLiteral("DejaVu Serif"));
    source.SetHeight(31);
    source.SetColor(clRed);
    source.SetStyle(fsBold | fsItalic);

    TFont target;
    int changes = 0;
    target.OnChange = [&] { ++changes; };
    target.Assign(&source);

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(target.Name(), source.Name());
    EXPECT_EQ(target.Height(), 31);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.Style(), fsBold | fsItalic);
    EXPECT_EQ(target.ToQFont(), source.ToQFont());

    source.SetHeight(-9);
    source.SetColor(clLime);
    EXPECT_EQ(target.Height(), 31);
    EXPECT_EQ(target.Color(), clRed);

    target.Assign(&target);
    target.Assign(nullptr);
    EXPECT_EQ(changes, 1);
}

// ---- Lines ---------------------------------------------------------------------------------

struct TLineCase
{
    const char* Name;
    int X0, Y0, X1, Y1;
};

class LineTo : public ::testing::TestWithParam<TLineCase>
{
};

TEST_P(LineTo, ExcludesItsEndPoint)
{
    const TLineCase& c = GetParam();
    TBitmap bitmap;
    bitmap.SetWidth(16);
    bitmap.SetHeight(16);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Pen().Color = clWhite;
    canvas->MoveTo(c.X0, c.Y0);
    canvas->LineTo(c.X1, c.Y1);

    const QImage& image = bitmap.Image();
    // A pixel counts as lit when it is brighter than mid-grey, which the white pen is.
    const auto lit = [&](int X, int Y) { return qGray(image.pixel(X, Y)) > 128; };
    int count = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            count += lit(x, y);

    // One pixel per step along the major axis, start included, end excluded.
    const int dx = c.X1 - c.X0, dy = c.Y1 - c.Y0;
    // For example, Shallow (0,0) to (10,3) gives 10 steps: ten lit pixels, with (0,0) lit and
    // (10,3) not.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(count, steps);
    EXPECT_TRUE(lit(c.X0, c.Y0));
    EXPECT_FALSE(lit(c.X1, c.Y1));
    // Every pixel lies on the line towards the end point, the last one included.
    for (int i = 0; i < steps; ++i) {
        // Step i's ideal point may have been rounded, floored or ceiled. For Shallow at i = 5 the
        // point is (5,1.5), which accepts (5,2) or (5,1).
        const double x = c.X0 + dx * double(i) / steps, y = c.Y0 + dy * double(i) / steps;
        EXPECT_TRUE(lit(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))) ||
                    lit(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))) ||
                    lit(static_cast<int>(std::ceil(x)), static_cast<int>(std::ceil(y))))
            << "no pixel near step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Platform, LineTo,
    ::testing::Values(TLineCase{"Right", 2, 3, 12, 3}, TLineCase{"Left", 12, 3, 2, 3},
                      TLineCase{"Down", 4, 1, 4, 14}, TLineCase{"Up", 4, 14, 4, 1},
                      TLineCase{"Diagonal", 1, 1, 9, 9}, TLineCase{"Shallow", 0, 0, 10, 3},
                      TLineCase{"SteepBack", 10, 0, 7, 10}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Sizes past what a window can have -----------------------------------------------------

constexpr int Limit = Qor::MaxWindowSize;

// Writes a size to a control through one setter. The expected size keeps a side at or under Limit
// unchanged and cuts a side past it to Limit.
struct TWriterCase
{
    const char* Name;
    std::function<void(TCustomControl&)> Write; // on a control of 50 x 24
    QSize Expected;
};

class SizeWriter : public ::testing::TestWithParam<TWriterCase>
{
};

// Qt takes sizes up to 16 777 215, and a control's back buffer followed them into gigabytes.
TEST_P(SizeWriter, CutsASizePastTheLimit)
{
    // Each control starts at 50 by 24, so a side a writer leaves alone must stay 50 or 24.
    TCustomControl control(nullptr, nullptr);
    control.SetBounds(0, 0, 50, 24);
    GetParam().Write(control);
    EXPECT_EQ(control.size(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, SizeWriter,
    ::testing::Values(
        TWriterCase{"WidthAtTheLimit", [](auto& C) { C.SetWidth(Limit); }, {Limit, 24}},
        TWriterCase{"WidthPast", [](auto& C) { C.SetWidth(Limit + 1); }, {Limit, 24}},
        TWriterCase{"HeightAtTheLimit", [](auto& C) { C.SetHeight(Limit); }, {50, Limit}},
        TWriterCase{"HeightHuge", [](auto& C) { C.SetHeight(9999999); }, {50, Limit}},
        TWriterCase{
            "BoundsHuge", [](auto& C) { C.SetBounds(1, 2, 9999999, 9999999); }, {Limit, Limit}},
        TWriterCase{
            "BoundsWidthOnly", [](auto& C) { C.SetBounds(1, 2, Limit + 1, 30); }, {Limit, 30}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TBitmapCase
{
    const char* Name;
    int Width, Height;
    qreal Ratio;
    QSize Expected; // of the image, in device pixels
};

class BitmapSize : public ::testing::TestWithParam<TBitmapCase>
{
};

// The last guard: a bitmap sized directly, or by a control that Qt itself resized, allocates
// no side past what a window can show.
TEST_P(BitmapSize, ImageStopsAtTheLimit)
{
    const TBitmapCase& c = GetParam();
    TBitmap bitmap;
    // The ratio is set before the sides, and the cut applies to device pixels. PastOnlyAtTwice
    // doubles 20000 and cuts it to Limit, while 3 becomes 6.
    bitmap.SetDevicePixelRatio(c.Ratio);
    bitmap.SetWidth(c.Width);
    bitmap.SetHeight(c.Height);
    EXPECT_EQ(bitmap.Image().size(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Platform, BitmapSize,
                         ::testing::Values(TBitmapCase{"Small", 20, 30, 1, {20, 30}},
                                           TBitmapCase{"SmallAtTwice", 20, 30, 2, {40, 60}},
                                           TBitmapCase{"TallAtTheLimit", 6, Limit, 1, {6, Limit}},
                                           TBitmapCase{"TallHuge", 6, 9999999, 1, {6, Limit}},
                                           TBitmapCase{"WideHuge", 9999999, 4, 1, {Limit, 4}},
                                           TBitmapCase{"PastOnlyAtTwice", 20000, 3, 2, {Limit, 6}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- The hand-over to the UI thread --------------------------------------------------------

class TBodyThread : public TThread
{
public:
    // Runs the given body on its own thread and exposes the protected Synchronize and Queue to the
    // tests. The destructor waits for the body, which captures test locals by reference, before
    // they go away.
    explicit TBodyThread(std::function<void(TBodyThread&)> Body) : FBody(std::move(Body)) {}
    ~TBodyThread() override { WaitFor(); }

    void RunOnUi(std::function<void()> Method) { Synchronize(std::move(Method)); }
    static void Post(std::function<void()> Method) { Queue(std::move(Method)); }

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(TBodyThread&)> FBody;
};

class HandOver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Collects the messages of failures that reach the application. TearDown removes the
        // handler so that it never refers to a finished fixture.
        SetExceptionHandler([this](const std::string& Message) { Handled.push_back(Message); });
    }
    void TearDown() override { SetExceptionHandler(nullptr); }

    TLog Handled;
};

struct TThrowCase
{
    const char* Name;
    std::function<void()> Throw;
    const char* Message;
};

class SynchronizeFailure : public HandOver, public ::testing::WithParamInterface<TThrowCase>
{
};

TEST_P(SynchronizeFailure, IsRaisedAgainInTheCallingThread)
{
    const TThrowCase& c = GetParam();
    std::atomic<bool> ranOnUi{false}, done{false};
    std::string caught;
    TBodyThread thread([&](TBodyThread& Self) {
        try {
            Self.RunOnUi([&] {
                // Records whether the method really ran on the main thread, where Synchronize is
                // meant to hand it.
                ranOnUi = TThread::IsMainThread();
                c.Throw();
            });
            // This is reached only if Synchronize returned without passing on the exception.
            caught = "nothing";
        } catch (...) {
            // The Other case throws an int, which ExceptionMessage reports as "Unknown failure".
            caught = ExceptionMessage(std::current_exception());
        }
        done = true;
    });
    thread.Start();
    // qWaitFor processes events while it waits, and that is how the synchronized method gets to
    // run on this thread. WaitFor only joins a thread that is already done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    thread.WaitFor();
    EXPECT_TRUE(ranOnUi);
    EXPECT_EQ(caught, c.Message);
    EXPECT_TRUE(Handled.empty()); // the caller got it, not the application
}

INSTANTIATE_TEST_SUITE_P(
    Platform, SynchronizeFailure,
    ::testing::Values(TThrowCase{"Exception", [] { throw Exception("step failed"); },
                                 "step failed"},
                      TThrowCase{"StdError", [] { throw std::logic_error("bad"); }, "bad"},
                      TThrowCase{"Other", [] { throw 42; }, "Unknown failure"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HandOver, SynchronizeOnTheUiThreadRunsAtOnce)
{
    // idle is never started. Calling Synchronize from the UI thread runs the method inline, and
    // its exception propagates straight to the caller.
    bool ran = false;
    TBodyThread idle([](TBodyThread&) {});
    idle.RunOnUi([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(idle.RunOnUi([] { throw Exception("direct"); }), Exception);
}

TEST_F(HandOver, TerminateReleasesAWaitingSynchronizeWithoutRunningIt)
{
    std::atomic<bool> ran{false}, returned{false};
    TBodyThread thread([&](TBodyThread& Self) {
        Self.RunOnUi([&] { ran = true; });
        returned = true;
    });
    thread.Start();
    // No events are processed here, so the method cannot run before Terminate.
    thread.Terminate();
    thread.WaitFor();
    EXPECT_TRUE(returned);
    // Events are processed after the thread has ended, to show that Terminate dropped the request
    // rather than leaving it queued.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST_F(HandOver, AQueuedFailureReachesTheApplicationHandler)
{
    // Queue does not wait, so a throw cannot reach the posting thread. The method runs later, when
    // the UI thread processes events, and its failure goes to the handler.
    TBodyThread thread(
        [](TBodyThread&) { TBodyThread::Post([] { throw Exception("queued failure"); }); });
    thread.Start();
    thread.WaitFor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Handled.empty(); }, 10000));
    EXPECT_EQ(Handled, TLog{"queued failure"});
}

// ---- The tick count ------------------------------------------------------------------------

std::atomic<std::uint32_t> FakeTick{0};
std::uint32_t FakeTicks()
{
    return FakeTick.load();
}

TEST(Platform, TickCountCanBeReplacedByAFakeClock)
{
    // The fake value sits just below the 32-bit wrap. Changing it to 3 then shows that each call
    // reads the source again, with no smoothing across the wrap.
    FakeTick = 0xFFFFFFFEu;
    SetTickSource(&FakeTicks);
    EXPECT_EQ(GetTickCount(), 0xFFFFFFFEu);
    FakeTick = 3;
    EXPECT_EQ(GetTickCount(), 3u);
    // A sleeper on a fake clock looks again soon, whatever tick it waits for.
    const auto soon = TickTime(0x7FFFFFFF) - std::chrono::steady_clock::now();
    EXPECT_LE(soon, 2ms);

    SetTickSource(nullptr);
    const auto before = std::chrono::steady_clock::now();
    const std::uint32_t tick = GetTickCount();
    // With the real source, tick + 50 must map to about 50 ms from now: after before + 49 ms,
    // which allows for the tick's granularity, and no later than after + 50 ms.
    const auto wake = TickTime(tick + 50);
    const auto after = std::chrono::steady_clock::now();
    EXPECT_GT(wake, before + 49ms);
    EXPECT_LE(wake, after + 50ms);
    // The signed difference survives a wrap. For example, tick 0xFFFFFFF0 and a later count of 5
    // differ by 21.
    EXPECT_GE(static_cast<std::int32_t>(GetTickCount() - tick), 0); // never backwards
}

} // namespace
