#pragma once

#include <QByteArray>
#include <QString>

namespace quillet {

// The shortest decimal text that reads back to exactly the same double.
//
// Plain notation, with at least one digit after the point, when the decimal
// exponent of those shortest digits lies in [-4, 16); exponent notation with a
// signed exponent of at least two digits otherwise:
//   0.0  1.0  -0.25  0.995  0.0001  9999999999999998.0  1e-05  1e+16  1.5e+300
// Non-finite values read "inf", "-inf" and "nan".
QString formatShortest(double value);

// The shortest text that reads back to exactly the same float, as
// std::to_chars writes it: 0.15, 1, -0.5, 1e+20. Not for infinities or NaN.
QByteArray formatShortestFloat(float value);

// The shortest text that reads back to exactly the same float, written as a
// GLSL floating-point literal: always with a point or an exponent
// (1.0, -0.5, 3.2e-05, 1e+20). Not for infinities or NaN, which GLSL cannot
// write as literals.
QString formatGlslFloat(float value);

} // namespace quillet
