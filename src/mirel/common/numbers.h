// Reading numbers out of stored or received text. Any text gives a value
// inside the bounds: the leading number is taken (0 when there is none),
// compared with the bounds unrounded, and rounded half to even.
#pragma once

#include <QStringView>
#include <cstdint>

namespace mirel {

// The longest leading decimal number of the text, 0 when it does not start
// with one. Leading blanks are skipped; the separator is always the point.
double LeadingNumber(QStringView text);

int16_t ClampInt(QStringView text, int16_t min, int16_t max);
int32_t ClampLong(QStringView text, int32_t min, int32_t max);

} // namespace mirel
