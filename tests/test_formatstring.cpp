/*
 * Exercises FormatString in both directions: a format string is parsed by the constructor, fill()
 * turns named values into text, and match() turns text back into named values. Values travel in a
 * map whose entries hold a double, a qlonglong or a QString; a ":.2f" field reads as a double, a
 * plain field named in the constructor's second argument as a qlonglong, and other plain fields as
 * text. Refusals take two forms: a bad format or a bad fill throws std::invalid_argument, while
 * text that doesn't fit gives an empty result. The last test ties these together by checking that
 * accepted random formats read their own output back.
 */
#include "core/code/formatstring.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <stdexcept>

using quillet::FormatString;

namespace {

// Callers write whole numbers as qlonglong(...) so that the entry holds the same alternative that
// std::get<qlonglong> and the map comparisons expect after a match.
FormatString::Values valuesOf(std::initializer_list<std::pair<const char *, FormatString::Value>> list)
{
    FormatString::Values values;
    for (const auto &[name, value] : list)
        values.insert(QString::fromLatin1(name), value);
    return values;
}

TEST(FormatStringFill, BracesFieldsAndFixedPoint)
{
    // Doubled braces are literal ones: of the opening three, two print "{" and the third starts
    // the field x; of the closing three, the first ends s and the other two print "}".
    const FormatString format(QStringLiteral("{{{x:.2f}f, {n}, {s}}}"), {QStringLiteral("n")});
    EXPECT_EQ(format.fill(valuesOf({{"x", 0.505}, {"n", qlonglong(-7)}, {"s", QStringLiteral("#abc")}})),
              QStringLiteral("{0.51f, -7, #abc}"));
    EXPECT_EQ(format.fill(valuesOf({{"x", 1.0 / 3.0}, {"n", qlonglong(0)}, {"s", QString()}})),
              QStringLiteral("{0.33f, 0, }"));
    // The second argument of fill() replaces the two decimals named in the format, so 1/3 prints
    // as 0.33333; the whole number n is unaffected.
    EXPECT_EQ(format.fill(valuesOf({{"x", 1.0 / 3.0}, {"n", qlonglong(1)}, {"s", QString()}}), 5),
              QStringLiteral("{0.33333f, 1, }"));
    EXPECT_EQ(format.fill(valuesOf({{"x", 0.0}, {"n", qlonglong(1)}, {"s", QString()}}), 3),
              QStringLiteral("{0.000f, 1, }"));
}

TEST(FormatStringFill, MissingOrWrongValueIsAnError)
{
    const FormatString format(QStringLiteral("({x:.2f})"));
    EXPECT_THROW(format.fill({}), std::invalid_argument);
    // Text isn't converted for a fixed-point field, even when it spells a number.
    EXPECT_THROW(format.fill(valuesOf({{"x", QStringLiteral("1")}})), std::invalid_argument);
}

TEST(FormatStringParse, MalformedFormatsAreRefused)
{
    // In order: a lone closing brace, an unclosed field, an empty name, a precision other than 2,
    // an unsupported type, and a specifier without a name.
    for (const char *bad : {"a}b", "{x", "{}", "{x:.3f}", "{x:d}", "{:.2f}"})
        EXPECT_THROW(FormatString(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

TEST(FormatStringMatch, CapturesByNameWithTheirTypes)
{
    const FormatString format(QStringLiteral("{{{x:.2f}f, {n}, {s}}}"), {QStringLiteral("n")});
    const auto values = format.match(QStringLiteral("{0.25f, -7, hello world}"));
    ASSERT_TRUE(values);
    EXPECT_EQ(std::get<double>(values->value(QStringLiteral("x"))), 0.25);
    EXPECT_EQ(std::get<qlonglong>(values->value(QStringLiteral("n"))), -7);
    EXPECT_EQ(std::get<QString>(values->value(QStringLiteral("s"))), QStringLiteral("hello world"));
}

TEST(FormatStringMatch, ReadsBackWhatItFills)
{
    const FormatString format(QStringLiteral("v({a:.2f}, {b:.2f}) [{n}] {s}"), {QStringLiteral("n")});
    // The round trip is exact only because these doubles need no more than two decimals: -0.5
    // prints as -0.50 and reads back equal, whereas 1/3 would return as 0.33.
    const auto values = valuesOf({{"a", -0.5}, {"b", 12.0}, {"n", qlonglong(255)}, {"s", QStringLiteral("z")}});
    const auto read = format.match(format.fill(values));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, values);
}

struct NumberCase {
    const char *text;
    // Empty means that the text must be refused.
    std::optional<double> value;
};

class FixedPointField : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FixedPointField, ReadsNumbersAsProgrammersWriteThem)
{
    const FormatString format(QStringLiteral("<{x:.2f}>"));
    const auto values = format.match(QString::fromLatin1(GetParam().text));
    // Once both sides agree on having a value, the dereference of the expected value below can't
    // hit an empty optional.
    ASSERT_EQ(values.has_value(), GetParam().value.has_value()) << GetParam().text;
    if (values) {
        EXPECT_DOUBLE_EQ(std::get<double>(values->value(QStringLiteral("x"))), *GetParam().value);
    }
}

// Digits may be missing on one side of the point but not on both, and an exponent needs digits of
// its own. A number too large for a double, such as 1e999, is refused rather than read as
// infinity.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedPointField,
    ::testing::Values(NumberCase{"<1>", 1.0}, NumberCase{"<1.>", 1.0}, NumberCase{"<0.5>", 0.5},
                      NumberCase{"<.5>", 0.5}, NumberCase{"<5e-1>", 0.5}, NumberCase{"<+2.5E+1>", 25.0},
                      NumberCase{"<-0.25>", -0.25}, NumberCase{"<007.50>", 7.5},
                      NumberCase{"<.>", std::nullopt}, NumberCase{"<>", std::nullopt},
                      NumberCase{"<1e>", std::nullopt}, NumberCase{"<1.0f>", std::nullopt},
                      NumberCase{"<0x10>", std::nullopt}, NumberCase{"<1,5>", std::nullopt},
                      NumberCase{"<nan>", std::nullopt}, NumberCase{"<inf>", std::nullopt},
                      NumberCase{"<- 1>", std::nullopt}, NumberCase{"<1e999>", std::nullopt}));

TEST(WholeNumberField, SignAndDigitsOnly)
{
    const FormatString format(QStringLiteral("<{n}>"), {QStringLiteral("n")});
    EXPECT_EQ(std::get<qlonglong>(format.match(QStringLiteral("<+12>"))->value(QStringLiteral("n"))), 12);
    EXPECT_EQ(std::get<qlonglong>(format.match(QStringLiteral("<-3>"))->value(QStringLiteral("n"))), -3);
    // "1." and "1e2" would do for a fixed-point field; a whole-number field takes neither a point
    // nor an exponent.
    for (const char *bad : {"<1.0>", "<1.>", "<1e2>", "<>", "<+>", "<0x1>", "<1 2>", "<- 1>"})
        EXPECT_FALSE(format.match(QString::fromLatin1(bad))) << bad;
    // Arabic-Indic digits are digits to Unicode, not to a C compiler.
    EXPECT_FALSE(format.match(QStringLiteral("<\u0661\u0662>")));
    // Overflow is clamped to the largest qlonglong here, unlike the fixed-point field, which
    // refuses 1e999.
    EXPECT_EQ(std::get<qlonglong>(format.match(QStringLiteral("<99999999999999999999999>"))->value(QStringLiteral("n"))),
              std::numeric_limits<qlonglong>::max());
}

TEST(TextField, OneOrMoreCharacters)
{
    const FormatString format(QStringLiteral("{s}"));
    EXPECT_FALSE(format.match(QString()));
    EXPECT_FALSE(format.match(QStringLiteral(" \t\n ")));
    // White space at the ends is trimmed, but the inner space and newline are kept.
    EXPECT_EQ(std::get<QString>(format.match(QStringLiteral("  a b\nc  "))->value(QStringLiteral("s"))),
              QStringLiteral("a b\nc"));
}

TEST(Literals, SpaceAroundFieldsAndPunctuationNeverInsideWords)
{
    const FormatString format(QStringLiteral("vec3({r:.2f}, {g:.2f})"));
    // Space in the format is optional in the text, and extra space may surround punctuation and
    // fields.
    for (const char *good : {"vec3(1, 2)", "vec3(1,2)", "vec3(1,    2)", "vec3(1,\t2)", "  vec3(1, 2)\n",
                             "vec3 (1, 2)", "vec3( 1 , 2 )", "vec3\n(\n1\n,\n2\n)"})
        EXPECT_TRUE(format.match(QString::fromLatin1(good))) << good;
    for (const char *bad : {"VEC3(1, 2)", "vec 3(1, 2)", "vec3(1; 2)", "vec3(1, 2))", "vec3(1, 2", "vec3(1, 2 2)"})
        EXPECT_FALSE(format.match(QString::fromLatin1(bad))) << bad;
    const FormatString suffix(QStringLiteral("{x:.2f}f"));
    EXPECT_TRUE(suffix.match(QStringLiteral("1.0f")));
    EXPECT_FALSE(suffix.match(QStringLiteral("1.0 f"))) << "a number and its suffix are one word";
}

TEST(Literals, UnicodeWhiteSpaceCountsEverywhere)
{
    const FormatString format(QStringLiteral("[{a}, {b}]"), {QStringLiteral("a"), QStringLiteral("b")});
    // No-break space, em space, line separator: at the ends and inside alike.
    for (const QString &text : {QStringLiteral("\u00a0[1,\u00a02]\u00a0"), QStringLiteral("[1,\u20032]"),
                                QStringLiteral("[\u20281 ,2]")})
        EXPECT_TRUE(format.match(text)) << text.toStdString();
}

TEST(Literals, EveryCharacterStandsForItself)
{
    // A NUL before digits, regular-expression characters, backslashes.
    const QString literal = QString(QChar(0)) + QStringLiteral("12.*+?^$|()[]\\1");
    const FormatString format(literal + QStringLiteral("{n}"), {QStringLiteral("n")});
    EXPECT_TRUE(format.match(literal + QStringLiteral("5")));
    // Only the first character differs, x in place of NUL, so the NUL has to be compared like any
    // other character.
    EXPECT_FALSE(format.match(QStringLiteral("x12.*+?^$|()[]\\15")));
}

TEST(FormatStringParse, FormatsThatCouldNotReadBackAreRefused)
{
    const QStringList whole{QStringLiteral("n"), QStringLiteral("m")};
    // Repeated names are refused, as are fields with no boundary between them. A digit after a
    // number, or an e after a fixed-point field, could be taken as part of the number; a text
    // field followed by another field is refused even with a comma between, since text may itself
    // contain commas.
    for (const char *bad : {"{a}{a}", "{a}, {a}", "{n}{m}", "{x:.2f}{n}", "{n}0", "{x:.2f}e", "{x:.2f}E1", "{x:.2f}7",
                            "{s}, {n}", "{s} {x:.2f}"})
        EXPECT_THROW(FormatString(QString::fromLatin1(bad), whole), std::invalid_argument) << bad;
    for (const char *good : {"{n}f", "{x:.2f}f", "{n}.", "{s}, end", " {n} ", "{n} 0"})
        EXPECT_NO_THROW(FormatString(QString::fromLatin1(good), whole)) << good;
}

// Texts that a backtracking matcher gave up on: runs of spaces.
TEST(FormatStringMatch, LongRunsOfSpaceMatch)
{
    const FormatString format(QStringLiteral("[{a},{b}]"), {QStringLiteral("a"), QStringLiteral("b")});
    const QString spaces(100000, u' ');
    const auto read = format.match(spaces + QStringLiteral("[") + spaces + QStringLiteral("1") + spaces
                                   + QStringLiteral(",") + spaces + QStringLiteral("2") + spaces + QStringLiteral("]"));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::get<qlonglong>(read->value(QStringLiteral("b"))), 2);
    // The closing bracket is missing, so the long run must also end in a plain failure.
    EXPECT_FALSE(format.match(QStringLiteral("[1,") + spaces + QStringLiteral("2")));
}

// Random formats from words, punctuation, spaces and fields: whatever the
// parser accepts reads its own fill back.
TEST(FormatStringMatch, EveryAcceptedFormatReadsBackItsFill)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(20261216);
    const QStringList pieces{QStringLiteral("vec"), QStringLiteral("3"), QStringLiteral("f"), QStringLiteral("e"),
                             QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("."),
                             QStringLiteral("-"), QStringLiteral("+"), QStringLiteral(" "), QStringLiteral("  "),
                             QStringLiteral("\t"), QStringLiteral("{{"), QStringLiteral("}}"), QString(QChar(0)),
                             QStringLiteral("\u00e9"), QStringLiteral("*")};
    int accepted = 0;
    for (int trial = 0; trial < 5000; ++trial) {
        QString format;
        FormatString::Values values;
        QStringList whole;
        int fields = 0;
        const int length = std::uniform_int_distribution<int>(1, 8)(random);
        for (int p = 0; p < length; ++p) {
            // The upper bound is inclusive: with 18 pieces, 0 to 17 pick a literal, 18 a whole
            // number, 19 a fixed-point number and 20 a text field.
            const int choice = std::uniform_int_distribution<int>(0, int(pieces.size()) + 2)(random);
            // Numbering the fields keeps names unique, so no format is refused for a repeated
            // name.
            const QString name = QStringLiteral("f%1").arg(fields);
            if (choice == pieces.size()) {
                format += QStringLiteral("{%1}").arg(name);
                whole << name;
                values.insert(name, qlonglong(std::uniform_int_distribution<int>(-999, 999)(random)));
                ++fields;
            } else if (choice == pieces.size() + 1) {
                format += QStringLiteral("{%1:.2f}").arg(name);
                // Dividing an integer by 100 gives a value that two decimals reproduce, such as
                // -99.99, so the exact comparison below holds.
                values.insert(name, std::uniform_int_distribution<int>(-9999, 9999)(random) / 100.0);
                ++fields;
            } else if (choice == pieces.size() + 2) {
                format += QStringLiteral("{%1}").arg(name);
                // The text contains characters that also occur as literals, but has no space at
                // its ends, which trimming would remove.
                values.insert(name, QStringLiteral("a b,)"));
                ++fields;
            } else {
                format += pieces[choice];
            }
        }
        std::optional<FormatString> parsed;
        try {
            parsed.emplace(format, whole);
        } catch (const std::invalid_argument &) {
            continue;
        }
        ++accepted;
        const QString filled = parsed->fill(values);
        const auto read = parsed->match(filled);
        ASSERT_TRUE(read) << "format \"" << format.toStdString() << "\" filled \"" << filled.toStdString() << "\"";
        EXPECT_EQ(*read, values) << format.toStdString();
    }
    // Refused formats are skipped, so without this floor the test could pass while checking hardly
    // anything.
    EXPECT_GT(accepted, 1000);
}

} // namespace
