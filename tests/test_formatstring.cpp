#include "formatstring.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using quillet::FormatString;

namespace {

FormatString::Values valuesOf(std::initializer_list<std::pair<const char *, FormatString::Value>> list)
{
    FormatString::Values values;
    for (const auto &[name, value] : list)
        values.insert(QString::fromLatin1(name), value);
    return values;
}

TEST(FormatStringFill, BracesFieldsAndFixedPoint)
{
    const FormatString format(QStringLiteral("{{{x:.2f}f, {n}, {s}}}"), {QStringLiteral("n")});
    EXPECT_EQ(format.fill(valuesOf({{"x", 0.505}, {"n", qlonglong(-7)}, {"s", QStringLiteral("#abc")}})),
              QStringLiteral("{0.51f, -7, #abc}"));
    EXPECT_EQ(format.fill(valuesOf({{"x", 1.0 / 3.0}, {"n", qlonglong(0)}, {"s", QString()}})),
              QStringLiteral("{0.33f, 0, }"));
}

TEST(FormatStringFill, MissingOrWrongValueIsAnError)
{
    const FormatString format(QStringLiteral("({x:.2f})"));
    EXPECT_THROW(format.fill({}), std::invalid_argument);
    EXPECT_THROW(format.fill(valuesOf({{"x", QStringLiteral("1")}})), std::invalid_argument);
}

TEST(FormatStringParse, MalformedFormatsAreRefused)
{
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
    const auto values = valuesOf({{"a", -0.5}, {"b", 12.0}, {"n", qlonglong(255)}, {"s", QStringLiteral("z")}});
    const auto read = format.match(format.fill(values));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, values);
}

struct NumberCase {
    const char *text;
    std::optional<double> value;
};

class FixedPointField : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FixedPointField, ReadsNumbersAsProgrammersWriteThem)
{
    const FormatString format(QStringLiteral("<{x:.2f}>"));
    const auto values = format.match(QString::fromLatin1(GetParam().text));
    ASSERT_EQ(values.has_value(), GetParam().value.has_value()) << GetParam().text;
    if (values) {
        EXPECT_DOUBLE_EQ(std::get<double>(values->value(QStringLiteral("x"))), *GetParam().value);
    }
}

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
    for (const char *bad : {"<1.0>", "<1.>", "<1e2>", "<>", "<+>", "<0x1>", "< 1>"})
        EXPECT_FALSE(format.match(QString::fromLatin1(bad))) << bad;
    // Arabic-Indic digits are digits to Unicode, not to a C compiler.
    EXPECT_FALSE(format.match(QStringLiteral("<\u0661\u0662>")));
    EXPECT_EQ(std::get<qlonglong>(format.match(QStringLiteral("<99999999999999999999999>"))->value(QStringLiteral("n"))),
              std::numeric_limits<qlonglong>::max());
}

TEST(TextField, OneOrMoreCharacters)
{
    const FormatString format(QStringLiteral("{s}"));
    EXPECT_FALSE(format.match(QString()));
    EXPECT_FALSE(format.match(QStringLiteral(" \t\n ")));
    EXPECT_EQ(std::get<QString>(format.match(QStringLiteral("  a b\nc  "))->value(QStringLiteral("s"))),
              QStringLiteral("a b\nc"));
}

TEST(Literals, SpacesAreFlexibleEverythingElseExact)
{
    const FormatString format(QStringLiteral("vec3({r:.2f}, {g:.2f})"));
    for (const char *good : {"vec3(1, 2)", "vec3(1,2)", "vec3(1,    2)", "vec3(1,\t2)", "  vec3(1, 2)\n"})
        EXPECT_TRUE(format.match(QString::fromLatin1(good))) << good;
    for (const char *bad : {"VEC3(1, 2)", "vec3 (1, 2)", "vec3( 1, 2)", "vec3(1 , 2)", "vec3(1; 2)",
                            "vec3(1, 2))", "vec3(1, 2"})
        EXPECT_FALSE(format.match(QString::fromLatin1(bad))) << bad;
}

} // namespace
