#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quillet {

// CSS's number, read in one pass over its characters:
//
//   number     = [+-]? ( digits ( "." digits )? | "." digits ) exponent?
//   exponent   = [eE] [+-]? digits
//   dimension  = number unit        unit: "%" or ASCII letters
//
// "5." and "1e" are no numbers (the "e" of "1em" is the unit's). A scan
// never looks back, so a text of any length is read in time that grows
// with its length (a pattern with backtracking takes its square on a long
// run of digits that ends in a wrong character).

// The end of the number that starts at `at`, or -1 when none does.
qsizetype scanCssNumber(QStringView text, qsizetype at);

struct CssDimension {
    double value = 0.0;
    QString unit; // empty, "%" or the unit in lower case
};

// A whole token as a number with its unit; nothing when the token is more
// or less than that, or its value is beyond a double.
std::optional<CssDimension> readCssDimension(QStringView token);

// ASCII letters in lower case; nothing for any other letter, so that no
// character outside ASCII (the Kelvin sign, a long s) folds into a keyword.
std::optional<QString> asciiLower(QStringView word);

// A character of a CSS name without escapes: ASCII letters and digits, "-",
// "_" and every character beyond ASCII.
bool isCssNameChar(QChar c);

// Past the CSS string whose quote is at `at`: after its closing quote or
// the end of its line, escapes kept inside it.
qsizetype pastCssString(QStringView text, qsizetype at);

} // namespace quillet
