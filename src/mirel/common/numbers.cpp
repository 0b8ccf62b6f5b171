#include "numbers.h"

#include <cfenv>
#include <cmath>
#include <charconv>
#include <string>

namespace mirel {
namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

template <typename Int>
Int Clamp(QStringView text, Int min, Int max)
{
    const double x = LeadingNumber(text);
    if (x < min)
        return min;
    if (x > max)
        return max;
    // nearbyint rounds in the current mode, which is to-nearest-even unless
    // someone changed it; make sure of it rather than trust that.
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    std::fesetround(oldMode);
    return static_cast<Int>(r);
}

} // namespace

double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n'))
        ++i;
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++].unicode());
    qsizetype digits = 0;
    while (i < n && IsDigit(text[i])) {
        number += char(text[i++].unicode());
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        number += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            number += char(text[i++].unicode());
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when at least one digit follows it.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        qsizetype expDigits = 0;
        while (j < n && IsDigit(text[j])) {
            exponent += char(text[j++].unicode());
            ++expDigits;
        }
        if (expDigits > 0)
            number += exponent;
    }
    // from_chars ignores the process locale, which QCoreApplication sets from
    // the environment (a comma separator would otherwise cut "2.5" to 2).
    double value = 0.0;
    const char* first = number.data();
    if (*first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent reads as 0, too large as an infinity that
        // the bounds then catch.
        if (number.find("e-") != std::string::npos)
            return 0.0;
        return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

int16_t ClampInt(QStringView text, int16_t min, int16_t max) { return Clamp<int16_t>(text, min, max); }
int32_t ClampLong(QStringView text, int32_t min, int32_t max) { return Clamp<int32_t>(text, min, max); }

} // namespace mirel
