#ifndef TEXT_NUMBER_H
#define TEXT_NUMBER_H

#include <QString>

// Numbers travel as text: in the window's edits, in the regulator's replies
// and in the XML files. Every number taken from such a text goes through here.
namespace text_number {

// The 32-bit float the text stands for; 0 for a text that is not a finite
// number within the 32-bit range ("abc", "nan", "inf", "1e39").
float to_float(const QString &text);

// lo <= value <= hi, both ends included; false whenever a side is not a number.
inline bool within(double value, double lo, double hi)
{
    return lo <= value && value <= hi;
}

} // namespace text_number

#endif // TEXT_NUMBER_H
