// The widget's and the roll core's headers alone, compiled as C++17, beside short names of the
// program's own: it must bring no such name into the global namespace.
#include <QorWheel/QorOdometer.h>
#include <QorWheel/QorOdometerGroup.h>
#include <QorWheel/QorRollController.h>
#include <QorWheel/QorRollFrame.h>
#include <QorWheel/QorRollGroup.h>

struct Private
{
};
struct Direction
{
};
enum Shortest { Auto, Up, Down };
int value, text, d;

static_assert(__cplusplus == 201703L, "this check compiles as C++17");

int check()
{
    QorOdometer* odometer = nullptr;
    Private priv;
    Direction direction;
    (void)odometer;
    (void)priv;
    (void)direction;
    return Auto + Up + Down + value + text + d;
}
