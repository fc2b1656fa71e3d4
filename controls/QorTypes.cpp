/*
 * Converts digit values to characters and back: 0–9 map to '0'–'9', and 10 upward to 'A' onward.
 */
#include <QorWheel/QorTypes.h>

char DigitToChar(std::int8_t Digit)
{
    const int offset = Digit >= 10 ? 55 : 48;
    return static_cast<char>(static_cast<std::uint8_t>(Digit + offset));
}

std::int8_t CharToDigit(char Character)
{
    const auto code = static_cast<std::uint8_t>(Character);
    // For example, 'B' (66) is above '9' (57), so it gives 66 - 55 = 11.
    const int offset = code > 57 ? 55 : 48;
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(code - offset));
}
