#include "Text_number.h"

#include <cmath>

namespace text_number {

float to_float(const QString &text)
{
    // Qt reads "nan" and "inf" as numbers, and gives inf for a value
    // beyond the float range.
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

} // namespace text_number
