/*
 * Gets shortest round-trip digits from std::to_chars, which ignores the locale. For a double only
 * the digits and the decimal exponent are taken from it, and the text is laid out here; for a
 * float its own choice of notation stays, and the GLSL form adds a point where one is needed.
 */
#include "core/code/numberformat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quillet {

QString formatShortest(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // -0.0 < 0 is false, so the sign of a zero has to come from signbit.
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Scientific form without a precision gives the shortest round-trip digits:
    // [-]d[.ddd]e(+|-)xx
    char buffer[64];
    // Without a sign the text is at most 23 characters (17 digits, a point, e-308), so the buffer
    // suffices.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value),
                                      std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const auto e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    if (const auto point = digits.find('.'); point != std::string::npos)
        digits.erase(point, 1);
    // atoi reads the sign too: 1.25e-03 leaves the digits 125 and the exponent -3.
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    // Built by appending only: GCC 12 reports a false -Wrestrict on chains of
    // std::string temporaries.
    std::string text;
    if (value < 0)
        text.push_back('-');
    if (exponent >= -4 && exponent < 16) {
        if (exponent >= 0) {
            // The exponent is one less than the count of digits before the point: 1e+02 pads to
            // 100.0, while 1.2345e+02 splits into 123.45.
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                text.append(digits).append(integerDigits - digits.size(), '0').append(".0");
            } else {
                text.append(digits, 0, integerDigits).push_back('.');
                text.append(digits, integerDigits);
            }
        } else {
            // The first digit stands at place -exponent after the point, so 1.25e-03 needs two
            // zeros: 0.00125.
            text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
        }
    } else {
        text.push_back(digits.front());
        if (digits.size() > 1)
            text.append(".").append(digits, 1);
        const int magnitude = std::abs(exponent);
        text.append(exponent < 0 ? "e-" : "e+");
        if (magnitude < 10)
            text.push_back('0');
        text.append(std::to_string(magnitude));
    }
    return QString::fromStdString(text);
}

QByteArray formatShortestFloat(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

QString formatGlslFloat(float value)
{
    QByteArray text = formatShortestFloat(value);
    // An exponent already makes the literal floating-point, so 1e+20 stays as it is while 1
    // becomes 1.0.
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    return QString::fromLatin1(text);
}

} // namespace quillet
