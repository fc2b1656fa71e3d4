// Feeds arbitrary text to the reader of stored descriptions, as the demonstration window's
// form, which knows the unit's controls and the standard ones. Every input must either read
// or fail with EReadError naming its line and cause, and leave nothing behind; anything else
// aborts, so that libFuzzer reports it with its input.
#include <QorWheel/FormReader.h>
#include <QorWheel/QorTimingThread.h>
#include <QorWheel/QorWheelForms.h>
#include <QorWheel/SysUtils.h>

#include "WheelT1.h"

#include <QApplication>
#include <QMetaProperty>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace {

constexpr const char* Source = "Fuzz.txt";

int TopLevelBefore = 0;
std::string Swallowed; // a failure that an event handler's guard caught during the read

[[noreturn]] void Abort(const std::string& What)
{
    std::fprintf(stderr, "reader_fuzz: %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

int LineCount(std::string_view Text)
{
    const auto breaks = static_cast<int>(std::count(Text.begin(), Text.end(), '\n'));
    return breaks + (!Text.empty() && Text.back() != '\n' ? 1 : 0);
}

// "Fuzz.txt line N: cause", with N a line of the text (line 1 for an empty one).
void CheckMessage(const char* Stage, const std::string& Message, std::string_view Text)
{
    const std::string prefix = std::string(Source) + " line ";
    const auto bad = [&](const char* Why) {
        Abort(std::string(Stage) + ": " + Why + ": \"" + Message + "\"");
    };
    if (!Message.starts_with(prefix)) bad("the message names no line");
    std::size_t at = prefix.size();
    long long line = 0;
    while (at < Message.size() && Message[at] >= '0' && Message[at] <= '9' && line < 1000000000)
        line = line * 10 + (Message[at++] - '0');
    if (at == prefix.size()) bad("the message names no line");
    if (line < 1 || line > std::max(LineCount(Text), 1)) bad("the line is not in the text");
    if (Message.compare(at, 2, ": ") != 0 || Message.size() <= at + 2)
        bad("the message names no cause");
}

// Nothing of a failed read stays on the form: no component, no field, no loading state.
void CheckTakenBack(TForm1& Form)
{
    if (Form.ComponentCount() != 0) Abort("a failed read left components behind");
    const QMetaObject* meta = Form.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        if (meta->property(i).read(&Form).value<QObject*>())
            Abort(std::string("a failed read left the field ") + meta->property(i).name());
    if (!Form.findChildren<QWidget*>().isEmpty()) Abort("a failed read left widgets behind");
}

void CheckLoaded(TForm1& Form)
{
    if (!Form.ComponentState().Empty()) Abort("the form is still loading after the read");
    for (int i = 0; i < Form.ComponentCount(); ++i)
        if (!Form.Components(i)->ComponentState().Empty())
            Abort(Form.Components(i)->Name() + " is still loading after the read");
}

void Read(std::string_view Text)
{
    TForm1 form(nullptr, TForm1::TUnread{});
    try {
        ReadForm(&form, Text, Source);
    } catch (const EReadError& e) {
        CheckMessage("read", e.what(), Text);
        CheckTakenBack(form);
        if (!form.ComponentState().Empty()) Abort("a failed read left the form loading");
        return;
    } catch (const std::exception& e) {
        Abort(std::string("the reader let another failure out: ") + e.what());
    } catch (...) {
        Abort("the reader let an unknown failure out");
    }
    CheckLoaded(form);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt gets arguments of its own: libFuzzer's flags mean nothing to it.
    static int argc = 1;
    static char name[] = "reader_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // lives as long as the process
    RegisterQorWheelClasses();
    SetExceptionHandler([](const std::string& Message) { Swallowed = Message; });
    TopLevelBefore = static_cast<int>(QApplication::topLevelWidgets().size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);

    try {
        ParseDescription(text, Source);
    } catch (const EReadError& e) {
        CheckMessage("parse", e.what(), text);
    } catch (...) {
        Abort("the parser let another failure out");
    }

    Swallowed.clear();
    Read(text);
    if (!Swallowed.empty()) Abort("a failure was swallowed during the read: " + Swallowed);

    // The form took everything with it: no control is left registered, no window open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (TimingThread || TQorTimingThread::RegisteredCount() != 0)
        Abort("a control is still registered with the timing thread");
    if (QApplication::topLevelWidgets().size() != TopLevelBefore)
        Abort("a window outlived the form");
    return 0;
}
