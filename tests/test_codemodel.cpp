/*
 * Checks the text forms of a colour and the table model that shows them. Writing and reading are
 * tested first without the model: a read gives nothing for a refused text, an invalid colour for
 * one accepted without naming a colour, or the colour itself. The model tests then load a colour
 * or edit a cell, and compare the cell texts, the colour kept and the signals counted by spies.
 * Rows 0 to 8 have the order of WorkedExample. Later tests turn to decimal counts, unclamped float
 * values and linear values, and the last compiles HLSL text with glslang.
 */
#include "app/codemodel.h"
#include "core/colormath/srgbcurve.h"
#include "core/colorgradient.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FormCase {
    Representation representation;
    const char *orange; // (255, 128, 0)
    const char *navy;   // (18, 52, 86)
    const char *black;  // (0, 0, 0)
};

// The first nine entries must keep the model's row order, since LoadResetsAndShowsEveryForm
// compares row n with entry n. A fraction is the component over 255 to two decimals: 128 gives
// 0.502, written 0.50, and 86 gives 0.337, written 0.34.
const FormCase WorkedExample[] = {
    {Representation::Vec3, "vec3(1.00, 0.50, 0.00)", "vec3(0.07, 0.20, 0.34)", "vec3(0.00, 0.00, 0.00)"},
    {Representation::Vec4, "vec4(1.00, 0.50, 0.00, 1.)", "vec4(0.07, 0.20, 0.34, 1.)", "vec4(0.00, 0.00, 0.00, 1.)"},
    {Representation::Float3, "{1.00f, 0.50f, 0.00f}", "{0.07f, 0.20f, 0.34f}", "{0.00f, 0.00f, 0.00f}"},
    {Representation::Float4, "{1.00f, 0.50f, 0.00f, 1.0f}", "{0.07f, 0.20f, 0.34f, 1.0f}", "{0.00f, 0.00f, 0.00f, 1.0f}"},
    {Representation::ListInt, "[255, 128, 0]", "[18, 52, 86]", "[0, 0, 0]"},
    {Representation::ListFloat, "[1.00, 0.50, 0.00]", "[0.07, 0.20, 0.34]", "[0.00, 0.00, 0.00]"},
    {Representation::QColor, "QColor(255, 128, 0)", "QColor(18, 52, 86)", "QColor(0, 0, 0)"},
    {Representation::color_t, "{1.00, 0.50, 0.00}", "{0.07, 0.20, 0.34}", "{0.00, 0.00, 0.00}"},
    {Representation::Hex, "#ff8000", "#123456", "#000000"},
    {Representation::Float3Call, "float3(1.00, 0.50, 0.00)", "float3(0.07, 0.20, 0.34)", "float3(0.00, 0.00, 0.00)"},
    {Representation::Float4Call, "float4(1.00, 0.50, 0.00, 1.0)", "float4(0.07, 0.20, 0.34, 1.0)", "float4(0.00, 0.00, 0.00, 1.0)"},
};

// Names the whole-number forms and takes the rest for fractions. A new whole-number form has to be
// added here, or ReadBackWhatTheyShow will expect the rounded fractions from it.
bool isFractionForm(Representation r)
{
    return r != Representation::ListInt && r != Representation::QColor && r != Representation::Hex;
}

class Forms : public ::testing::TestWithParam<FormCase> {};

TEST_P(Forms, WriteTheWorkedExample)
{
    const FormCase c = GetParam();
    EXPECT_EQ(formatRepresentation(c.representation, QColor(255, 128, 0)), QString::fromLatin1(c.orange));
    EXPECT_EQ(formatRepresentation(c.representation, QColor(18, 52, 86)), QString::fromLatin1(c.navy));
}

// Feeds the expected texts, not freshly written ones, to the reader, so a mistake in the writer
// cannot hide one in the reader.
TEST_P(Forms, ReadBackWhatTheyShow)
{
    const FormCase c = GetParam();
    const auto orange = readRepresentation(c.representation, QString::fromLatin1(c.orange));
    const auto navy = readRepresentation(c.representation, QString::fromLatin1(c.navy));
    ASSERT_TRUE(orange && navy);
    if (isFractionForm(c.representation)) {
        // The fractions shown, not the colour that was written.
        // QColor keeps 16 bits a component, hence the tolerance.
        EXPECT_NEAR(orange->redF(), 1.00, 1e-4);
        EXPECT_NEAR(orange->greenF(), 0.50, 1e-4);
        EXPECT_NEAR(orange->blueF(), 0.00, 1e-4);
        EXPECT_NEAR(navy->redF(), 0.07, 1e-4);
        EXPECT_NEAR(navy->greenF(), 0.20, 1e-4);
        EXPECT_NEAR(navy->blueF(), 0.34, 1e-4);
        // Green is enough to show the loss: 52 / 255 is 0.204, written 0.20, and 0.20 of 255 is
        // 51.
        EXPECT_NE(navy->rgb(), QColor(18, 52, 86).rgb()) << "lossy by design";
    } else {
        // Whole numbers lose nothing, so here the colours must be equal in QColor's own
        // comparison, without a tolerance.
        EXPECT_EQ(*orange, QColor(255, 128, 0));
        EXPECT_EQ(*navy, QColor(18, 52, 86));
    }
    EXPECT_EQ(orange->alpha(), 255);
}

TEST_P(Forms, BlackShowsZeros)
{
    const QString black = QString::fromLatin1(GetParam().black);
    EXPECT_EQ(formatRepresentation(GetParam().representation, QColor(0, 0, 0)), black);
    // A default QColor is invalid, not black, yet has to give the same text. The model relies on
    // this when an edit leaves it with an invalid colour.
    EXPECT_EQ(formatRepresentation(GetParam().representation, QColor()), black)
        << "the invalid colour reads as black";
}

// Takes in all eleven forms, the two HLSL constructors included, while the model tests that loop
// over rows stop after the first nine.
INSTANTIATE_TEST_SUITE_P(WorkedExample, Forms, ::testing::ValuesIn(WorkedExample));

// The f suffixes and the braces are notation only: the same three fractions must give equal
// colours whichever form carries them.
TEST(Forms, FractionFormsAgree)
{
    EXPECT_EQ(readRepresentation(Representation::Float3, QStringLiteral("{1.00f, 0.50f, 0.00f}")),
              readRepresentation(Representation::Vec3, QStringLiteral("vec3(1.00, 0.50, 0.00)")));
}

struct ReadCase {
    Representation representation;
    const char *text;
    // Refused means that the read gives no value, and Invalid that it gives a value holding an
    // invalid QColor. The model depends on the difference: it turns a refused edit down but
    // accepts an invalid colour.
    enum { Refused, Invalid, Colour } outcome;
    // Set for the Colour outcome; the other cases leave it invalid and the test does not look at
    // it.
    QColor colour = {};
};

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, RefusalsAndEdgeReadings)
{
    const ReadCase c = GetParam();
    // Read as UTF-8 because one case separates its numbers with a no-break space and an em space,
    // which Latin-1 would turn into other characters.
    const auto read = readRepresentation(c.representation, QString::fromUtf8(c.text));
    switch (c.outcome) {
    case ReadCase::Refused:
        EXPECT_FALSE(read) << c.text;
        break;
    case ReadCase::Invalid:
        // Being accepted comes first: ASSERT_TRUE leaves the test when there is no value, so the
        // next line never dereferences an empty optional.
        ASSERT_TRUE(read) << c.text;
        EXPECT_FALSE(read->isValid()) << c.text;
        break;
    case ReadCase::Colour:
        ASSERT_TRUE(read) << c.text;
        // rgba() has 8 bits a component, so the fractions in the table need to agree to that
        // precision and not to the last bit.
        EXPECT_EQ(read->rgba(), c.colour.rgba()) << c.text;
        break;
    }
}

// The limits of the fraction cases come from the number formats. 65504 is the largest finite half,
// and 65520 the first value that rounds up to infinity. -1e38 still fits a float but no half, and
// 1e999 overflows even a double. At the small end 1e-400 underflows a double, and 1e-40 is far
// below the smallest half, so both come out as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Reading,
    ::testing::Values(
        // The alpha parts are fixed text.
        ReadCase{Representation::Vec4, "vec4(1.00, 0.50, 0.00, 1.0)", ReadCase::Refused},
        ReadCase{Representation::Float4, "{1.00f, 0.50f, 0.00f, 0.5f}", ReadCase::Refused},
        ReadCase{Representation::Vec4, "vec4(1, 0, 0, 1.)", ReadCase::Colour, QColor(255, 0, 0)},
        // Integer forms take whole numbers only.
        ReadCase{Representation::ListInt, "[1.00, 0.50, 0.00]", ReadCase::Refused},
        ReadCase{Representation::QColor, "QColor(1., 2, 3)", ReadCase::Refused},
        ReadCase{Representation::ListInt, "[+18, 52, 86]", ReadCase::Colour, QColor(18, 52, 86)},
        // Out of range: the invalid colour, accepted.
        ReadCase{Representation::ListInt, "[256, 0, 0]", ReadCase::Invalid},
        ReadCase{Representation::QColor, "QColor(-1, 0, 0)", ReadCase::Invalid},
        ReadCase{Representation::ListInt, "[99999999999999999999, 0, 0]", ReadCase::Invalid},
        // Truncated, or another form's text.
        ReadCase{Representation::Vec3, "vec3(1.00, 0.50)", ReadCase::Refused},
        ReadCase{Representation::Vec3, "vec3(1.00, 0.50, 0.00", ReadCase::Refused},
        ReadCase{Representation::ListFloat, "vec3(1.00, 0.50, 0.00)", ReadCase::Refused},
        ReadCase{Representation::Float3, "{1.00, 0.50, 0.00}", ReadCase::Refused},
        // Names: Qt's parsing; unknown names give the invalid colour.
        ReadCase{Representation::Hex, "red", ReadCase::Colour, QColor(255, 0, 0)},
        ReadCase{Representation::Hex, "#fff", ReadCase::Colour, QColor(255, 255, 255)},
        ReadCase{Representation::Hex, "  #123456\n", ReadCase::Colour, QColor(18, 52, 86)},
        ReadCase{Representation::Hex, "no such colour", ReadCase::Invalid},
        ReadCase{Representation::Hex, "vec3(1.00, 0.50, 0.00)", ReadCase::Invalid},
        // Empty and blank texts are refused, in every form.
        ReadCase{Representation::Hex, "", ReadCase::Refused},
        ReadCase{Representation::Hex, "  \t ", ReadCase::Refused},
        ReadCase{Representation::ListInt, "", ReadCase::Refused},
        // White space: any run, or none, around every number and punctuation
        // mark; never inside a word, a number, or between a number and its f.
        ReadCase{Representation::Vec3, "vec3(1.00,0.50,0.00)", ReadCase::Colour, QColor::fromRgbF(1, 0.5f, 0)},
        ReadCase{Representation::ListInt, " [18,\t52,   86] ", ReadCase::Colour, QColor(18, 52, 86)},
        ReadCase{Representation::Vec3, "vec3( 1.0 , .5 , 0 )", ReadCase::Colour, QColor::fromRgbF(1, 0.5f, 0)},
        ReadCase{Representation::Vec3, "vec3 (1.00, 0.50, 0.00)", ReadCase::Colour, QColor::fromRgbF(1, 0.5f, 0)},
        ReadCase{Representation::ListInt, "[ 18 , 52 , 86 ]", ReadCase::Colour, QColor(18, 52, 86)},
        ReadCase{Representation::QColor, "QColor( 255, 128, 0 )", ReadCase::Colour, QColor(255, 128, 0)},
        ReadCase{Representation::Float3, "{ 1.00f , 0.50f , 0.00f }", ReadCase::Colour, QColor::fromRgbF(1, 0.5f, 0)},
        ReadCase{Representation::Vec4, "vec4(1, 0, 0 , 1. )", ReadCase::Colour, QColor(255, 0, 0)},
        ReadCase{Representation::ListInt, "[18,\u00a052,\u200352]", ReadCase::Colour, QColor(18, 52, 52)},
        ReadCase{Representation::Vec3, "vec 3(1.00, 0.50, 0.00)", ReadCase::Refused},
        ReadCase{Representation::Float3, "{1.0 f, 0.5f, 0f}", ReadCase::Refused},
        ReadCase{Representation::Vec3, "vec3(1. 0, 0.5, 0)", ReadCase::Refused},
        ReadCase{Representation::ListInt, "[1 8, 52, 86]", ReadCase::Refused},
        ReadCase{Representation::Vec3, "Vec3(1.00, 0.50, 0.00)", ReadCase::Refused},
        // Fractions a colour cannot hold (Qt keeps them in half precision,
        // up to 65504) are refused; ones too small to tell from 0 read as 0.
        ReadCase{Representation::Vec3, "vec3(65504, 0, 0)", ReadCase::Colour, QColor::fromRgbF(65504.0f, 0, 0)},
        ReadCase{Representation::Vec3, "vec3(65520, 0, 0)", ReadCase::Refused},
        ReadCase{Representation::Vec3, "vec3(0, -1e38, 0)", ReadCase::Refused},
        ReadCase{Representation::Vec3, "vec3(0, 0, 1e999)", ReadCase::Refused},
        ReadCase{Representation::Vec3, "vec3(1e-400, 0, 0)", ReadCase::Colour, QColor::fromRgbF(0, 0, 0)},
        ReadCase{Representation::Vec3, "vec3(1e-40, 0, 0)", ReadCase::Colour, QColor::fromRgbF(0, 0, 0)},
        // Numbers as programmers write them.
        ReadCase{Representation::color_t, "{1, .5, 0.}", ReadCase::Colour, QColor::fromRgbF(1, 0.5f, 0)},
        ReadCase{Representation::ListFloat, "[5e-1, 1E0, 0]", ReadCase::Colour, QColor::fromRgbF(0.5f, 1, 0)}));

// Both ends are covered at once: 1.50 lies above the unit range and -0.25 below it. The values are
// exact in half precision, so they come back as the same text. Clamped to whole numbers they are
// 255 and 0, and the 0.50 within range becomes 128, or 80 in hex.
TEST(Reading, FractionsOutsideTheUnitRangeStayExtended)
{
    const auto read = readRepresentation(Representation::Vec3, QStringLiteral("vec3(1.50, -0.25, 0.50)"));
    ASSERT_TRUE(read && read->isValid());
    EXPECT_EQ(read->spec(), QColor::ExtendedRgb);
    EXPECT_EQ(formatRepresentation(Representation::Vec3, *read), QStringLiteral("vec3(1.50, -0.25, 0.50)"));
    // The whole-number forms and the name clamp.
    EXPECT_EQ(formatRepresentation(Representation::ListInt, *read), QStringLiteral("[255, 0, 128]"));
    EXPECT_EQ(formatRepresentation(Representation::Hex, *read), QStringLiteral("#ff0080"));
}

TEST(Templates, AsStored)
{
    // In these templates a doubled brace stands for a literal one and a single pair encloses a
    // field. The three braces at the start are therefore the brace of the C-like list followed by
    // the opening of the red field.
    EXPECT_EQ(representationTemplate(Representation::Float4),
              QStringLiteral("{{{redf:.2f}f, {greenf:.2f}f, {bluef:.2f}f, 1.0f}}"));
    EXPECT_EQ(representationTemplate(Representation::Hex), QStringLiteral("{name}"));
}

class CodeModelTest : public ::testing::Test
{
protected:
    // Declared first, so that the model exists before the tester and the spies that point to it
    // and is destroyed after them.
    CodeModel model;
    // Checks the model's consistency as it signals changes. In Fatal mode a broken rule ends the
    // whole test program, so it shows as an abort and not as a failed expectation.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Both spies listen from before the test body starts, so a signal sent by a test's own load or
    // setDecimals counts too.
    QSignalSpy changed{&model, &QAbstractItemModel::dataChanged};
    QSignalSpy reset{&model, &QAbstractItemModel::modelReset};

    // Column 2 holds the text of the form; columns 0 and 1 hold the language and the short name.
    QString value(int row) const { return model.data(model.index(row, 2)).toString(); }
};

// A new model holds a valid black, not a default QColor. The text alone could not tell the two
// apart, hence the check of isValid().
TEST_F(CodeModelTest, StartsBlack)
{
    EXPECT_EQ(model.color(), QColor(0, 0, 0));
    EXPECT_TRUE(model.color().isValid());
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.00, 0.00, 0.00)"));
    EXPECT_EQ(value(8), QStringLiteral("#000000"));
}

TEST_F(CodeModelTest, LoadResetsAndShowsEveryForm)
{
    model.load(QColor(255, 128, 0));
    // A load replaces the colour as a whole and is announced as a reset, whereas an edit sends
    // dataChanged. A view therefore has to handle both signals.
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(changed.size(), 0);
    const char *languages[] = {"GLSL", "GLSL", "HLSL", "HLSL", "Python", "Python", "Python", "C", "CSS"};
    const char *shortNames[] = {"vec3",        "vec4",   "float3",  "float4", "List[int]",
                                "List[float]", "QColor", "color_t", "hex"};
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(model.data(model.index(row, 0)).toString(), QString::fromLatin1(languages[row]));
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), QString::fromLatin1(shortNames[row]));
        EXPECT_EQ(value(row), QString::fromLatin1(WorkedExample[row].orange));
    }
}

TEST_F(CodeModelTest, AcceptedEditSetsTheColourAndAnnouncesTheWholeTable)
{
    QColor colourDuringSignal;
    // The lambda runs inside the emit, so it sees the colour a view would read while handling the
    // signal. Had the model emitted before storing, the view would redraw with the old colour.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { colourDuringSignal = model.color(); });
    EXPECT_TRUE(model.setData(model.index(4, 2), QStringLiteral("[18, 52, 86]")));
    EXPECT_EQ(model.color(), QColor(18, 52, 86));
    EXPECT_EQ(colourDuringSignal, QColor(18, 52, 86)) << "colour set before the signal";
    ASSERT_EQ(changed.size(), 1);
    // The range covers the whole table because one edited cell changes the texts in the other rows
    // as well.
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(model.rowCount() - 1, 2));
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{Qt::EditRole});
    EXPECT_EQ(value(8), QStringLiteral("#123456"));
    EXPECT_EQ(reset.size(), 0);
}

// The row alone chooses the form that reads the text. Column 0 is not flagged editable, which
// keeps an editor out of it, but a direct setData there still works.
TEST_F(CodeModelTest, AnyColumnOfARowReadsUnderThatRowsForm)
{
    EXPECT_TRUE(model.setData(model.index(8, 0), QStringLiteral("#c0ffee")));
    EXPECT_EQ(model.color(), QColor(0xc0, 0xff, 0xee));
}

// Accepted and valid are separate things: setData returns true and sends its signal, color() hands
// out the invalid colour, and the rows fall back to the text of black.
TEST_F(CodeModelTest, InvalidColourIsAcceptedAndShownAsBlack)
{
    model.load(QColor(255, 128, 0));
    EXPECT_TRUE(model.setData(model.index(8, 2), QStringLiteral("not a colour")));
    EXPECT_FALSE(model.color().isValid());
    EXPECT_EQ(value(4), QStringLiteral("[0, 0, 0]"));
    EXPECT_EQ(changed.size(), 1);
}

// Each call fails for a different reason: a truncated text, an empty one, a role other than
// EditRole, no cell, and two values that are not strings. The load before them sends a reset, so
// the count of dataChanged starts at 0.
TEST_F(CodeModelTest, RefusedEditsChangeNothingAndSendNothing)
{
    model.load(QColor(255, 128, 0));
    const QModelIndex row0 = model.index(0, 2);
    EXPECT_FALSE(model.setData(row0, QStringLiteral("vec3(1.00, 0.50)")));
    EXPECT_FALSE(model.setData(row0, QStringLiteral("")));
    EXPECT_FALSE(model.setData(row0, QStringLiteral("vec3(0.10, 0.20, 0.30)"), Qt::DisplayRole));
    EXPECT_FALSE(model.setData(QModelIndex(), QStringLiteral("vec3(0.10, 0.20, 0.30)")));
    // Qt can convert a QColor variant to its name, which the hex row would read. The refusal shows
    // that the model goes by the type the variant holds, not by what it converts to.
    EXPECT_FALSE(model.setData(model.index(8, 2), QColor(Qt::red)));
    EXPECT_FALSE(model.setData(model.index(4, 2), 42));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(model.color(), QColor(255, 128, 0));
}

TEST_F(CodeModelTest, RolesColoursAndFlags)
{
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 3; ++column) {
            const QModelIndex index = model.index(row, column);
            EXPECT_EQ(model.data(index, Qt::BackgroundRole).value<QColor>(),
                      row % 2 ? QColor(183, 183, 183) : QColor(225, 225, 225));
            EXPECT_EQ(model.data(index, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
            // An editor may open in the value column alone, so the other two columns give no edit
            // text, in line with the flags checked below.
            if (column == 2)
                EXPECT_EQ(model.data(index, Qt::EditRole), model.data(index)) << "the editor starts from the text shown";
            else
                EXPECT_FALSE(model.data(index, Qt::EditRole).isValid());
            EXPECT_FALSE(model.data(index, Qt::ToolTipRole).isValid());
            EXPECT_EQ(model.flags(index).testFlag(Qt::ItemIsEditable), column == 2);
            EXPECT_TRUE(model.flags(index).testFlag(Qt::ItemIsSelectable));
        }
}

TEST_F(CodeModelTest, Headers)
{
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Language"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Repr."));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Value"));
    // Rows are numbered from 0 and given as an int. QAbstractItemModel's own headerData counts
    // from 1, so this needs the model's override.
    const QVariant vertical = model.headerData(0, Qt::Vertical);
    EXPECT_EQ(vertical.metaType().id(), QMetaType::Int);
    EXPECT_EQ(vertical.toInt(), 0);
    EXPECT_EQ(model.headerData(8, Qt::Vertical).toInt(), 8);
    // Other roles must give an empty variant. A header that answered them with its text would show
    // it as a tooltip, for one.
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::EditRole).isValid());
}

// The constructors come last, so rows 0 to 8 keep the numbers that the other tests use.
TEST_F(CodeModelTest, FlatTable)
{
    // The nine forms, then HLSL's two constructors.
    EXPECT_EQ(model.rowCount(), 11);
    EXPECT_EQ(model.index(9, 1).data().toString(), QStringLiteral("float3(…)"));
    EXPECT_EQ(model.index(10, 0).data().toString(), QStringLiteral("HLSL"));
    EXPECT_EQ(model.columnCount(), 3);
    // Cells have no children: a valid parent has no rows.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 0);
}

} // namespace

// An editor opened and closed hands its text back: nothing may change, even
// where two decimals read back as a neighbouring colour.
TEST_F(CodeModelTest, TheShownTextHandedBackChangesNothing)
{
    // Chosen because two decimals change it in each component: (1, 193, 218) is written 0.00,
    // 0.76, 0.85, which reads back as (0, 194, 217). Parsing the shown text would therefore move
    // the colour, and setData has to recognise the unchanged text and still return true.
    const QColor cyan = QColor::fromRgb(0x01, 0xc1, 0xda);
    model.load(cyan);
    // Hides the fixture's spy of the same name and starts counting after the load.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (int row = 0; row < 9; ++row) {
        const QModelIndex value = model.index(row, 2);
        EXPECT_TRUE(model.setData(value, model.data(value, Qt::EditRole)));
        // Compared with 16 bits a component, so that a shift too small to show in 8 bits is caught
        // as well.
        EXPECT_EQ(model.color().rgba64(), cyan.rgba64()) << "row " << row;
    }
    EXPECT_EQ(changed.size(), 0);
    // The same text typed as a new colour elsewhere does read as the neighbour.
    EXPECT_EQ(readRepresentation(Representation::Vec3, QStringLiteral("vec3(0.00, 0.76, 0.85)"))->name(),
              QStringLiteral("#00c2d9"));
}

// The colour stays as it is and just its text changes, so the signal covers column 2 with
// DisplayRole, where an edit announces the whole table with EditRole. The whole-number rows and
// hex lie inside the range although their text is the same as before.
TEST_F(CodeModelTest, DecimalsChangeTheFractionFormsOnly)
{
    model.load(QColor::fromRgb(0x01, 0xc1, 0xda));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setDecimals(4);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, 2));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(model.rowCount() - 1, 2));
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{Qt::DisplayRole});
    EXPECT_EQ(model.decimals(), 4);
    const char *const expected[] = {"vec3(0.0039, 0.7569, 0.8549)", "vec4(0.0039, 0.7569, 0.8549, 1.)",
                                    "{0.0039f, 0.7569f, 0.8549f}", "{0.0039f, 0.7569f, 0.8549f, 1.0f}",
                                    "[1, 193, 218]", "[0.0039, 0.7569, 0.8549]", "QColor(1, 193, 218)",
                                    "{0.0039, 0.7569, 0.8549}", "#01c1da"};
    for (int row = 0; row < 9; ++row)
        EXPECT_EQ(model.index(row, 2).data().toString(), QString::fromLatin1(expected[row]));
    // 1 and 6 are refused as counts, and 4 is the count already set. The three are tried in a row
    // so that one signal too many from any of them shows in the total below.
    for (const int refused : {1, 6, 4})
        model.setDecimals(refused);
    EXPECT_EQ(model.decimals(), 4);
    EXPECT_EQ(changed.size(), 1) << "refused or unchanged counts send nothing";
}

// Three decimals carry every 8-bit component through its text and back;
// two do not (the fault they mend), five carry 16-bit components.
TEST(Decimals, RoundTrips)
{
    // The forms with whole numbers are left out, since the number of decimals does not affect
    // them.
    const Representation fractionForms[] = {Representation::Vec3, Representation::Vec4, Representation::Float3,
                                            Representation::Float4, Representation::ListFloat,
                                            Representation::color_t};
    int lostAtTwo = 0;
    for (const Representation form : fractionForms) {
        for (int v = 0; v < 256; ++v) {
            // The factors 7 and 13 are odd, so green and blue also pass through all 256 values as
            // v does, in a different order from red.
            const QColor color = QColor::fromRgb(v, (v * 7 + 3) % 256, (v * 13 + 5) % 256);
            const auto read = readRepresentation(form, formatRepresentation(form, color, 3));
            ASSERT_TRUE(read);
            // Three decimals are off by at most 0.0005, well under half an 8-bit step, which is
            // about 0.002. Two decimals can be off by 0.005, more than a whole step.
            ASSERT_EQ(read->rgb(), color.rgb()) << formatRepresentation(form, color, 3).toStdString();
            if (readRepresentation(form, formatRepresentation(form, color, 2))->rgb() != color.rgb())
                ++lostAtTwo;
        }
        for (int k = 0; k < 4096; ++k) {
            // The added quotient keeps the values from being plain multiples of the factor: for k
            // = 7 and factor 16 the component is 112 + 17 = 129. The products stay far below the
            // limit of an int, and the remainder brings them into 16 bits.
            const auto component = [k](int factor) { return quint16((k * factor + 17 * k / 7) % 65536); };
            const QColor color = QColor::fromRgba64(component(16), component(4099), component(60013));
            const auto read = readRepresentation(form, formatRepresentation(form, color, 5));
            ASSERT_TRUE(read);
            // All 16 bits must survive here. Five decimals are off by at most 0.000005, and half a
            // 16-bit step is about 0.0000076, so four decimals would not do.
            ASSERT_EQ(read->rgba64(), color.rgba64()) << formatRepresentation(form, color, 5).toStdString();
        }
    }
    // Red alone ensures a loss: at v = 1 it is 0.0039, which two decimals write as 0.00. A count
    // of 0 would mean that the decimals argument had no effect.
    EXPECT_GT(lostAtTwo, 0);
}

namespace {

// A float picture's pick: the fraction forms give its values unclamped, a
// value too small for the decimals in exponent form, the others the colour
// shown; NaN and infinities as each language writes them.
struct FloatPickCase {
    glm::vec3 values;
    int decimals;
    // One text for each of rows 0 to 8, in row order; the constructor rows are not covered.
    std::array<const char *, 9> texts;
};

class FloatPicks : public ::testing::TestWithParam<FloatPickCase> {};

TEST_P(FloatPicks, ShowTheValuesAsTheyAre)
{
    const FloatPickCase &c = GetParam();
    CodeModel model;
    model.setDecimals(c.decimals);
    // The two arguments feed different rows: the whole-number forms and hex show the QColor, the
    // fraction forms the float values. They are unrelated here on purpose, so a row that took the
    // wrong one would show it.
    model.load(QColor(255, 136, 0), Color(c.values.r, c.values.g, c.values.b));
    for (int row = 0; row < 9; ++row)
        EXPECT_EQ(model.data(model.index(row, 2)).toString(), QString::fromLatin1(c.texts[std::size_t(row)])) << "row " << row;
}

// The decimal count decides when the exponent form appears: 1e-4 would be 0.00 at two decimals and
// is written 1.00e-4, but four decimals can show it as 0.0001. Large values stay in fixed
// notation, as 100000.00 does. In the last case one value that is not finite is enough for the
// GLSL and HLSL rows to replace the whole text, while Python and C have a spelling for each value.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatPicks,
    ::testing::Values(
        FloatPickCase{{4.25f, 1.5f, 0.03f},
                      2,
                      {"vec3(4.25, 1.50, 0.03)", "vec4(4.25, 1.50, 0.03, 1.)", "{4.25f, 1.50f, 0.03f}", "{4.25f, 1.50f, 0.03f, 1.0f}",
                       "[255, 136, 0]", "[4.25, 1.50, 0.03]", "QColor(255, 136, 0)", "{4.25, 1.50, 0.03}", "#ff8800"}},
        FloatPickCase{{1e-4f, 0.1f, 1e5f},
                      2,
                      {"vec3(1.00e-4, 0.10, 100000.00)", "vec4(1.00e-4, 0.10, 100000.00, 1.)", "{1.00e-4f, 0.10f, 100000.00f}",
                       "{1.00e-4f, 0.10f, 100000.00f, 1.0f}", "[255, 136, 0]", "[1.00e-4, 0.10, 100000.00]", "QColor(255, 136, 0)",
                       "{1.00e-4, 0.10, 100000.00}", "#ff8800"}},
        FloatPickCase{{1e-4f, -0.004f, 65504.0f},
                      4,
                      {"vec3(0.0001, -0.0040, 65504.0000)", "vec4(0.0001, -0.0040, 65504.0000, 1.)", "{0.0001f, -0.0040f, 65504.0000f}",
                       "{0.0001f, -0.0040f, 65504.0000f, 1.0f}", "[255, 136, 0]", "[0.0001, -0.0040, 65504.0000]", "QColor(255, 136, 0)",
                       "{0.0001, -0.0040, 65504.0000}", "#ff8800"}},
        FloatPickCase{{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()},
                      2,
                      {"not a number", "not a number", "not a number", "not a number", "[255, 136, 0]",
                       "[float('nan'), float('inf'), -float('inf')]", "QColor(255, 136, 0)", "{NAN, INFINITY, -INFINITY}", "#ff8800"}}));

// The exponent form reads back, so that the shown text of a float pick
// handed back changes nothing and a typed one means what it says.
TEST(FloatPicks, ExponentFormReadsBack)
{
    const auto read = readFractions(Representation::Vec3, QStringLiteral("vec3(1.00e-4, 0.10, 2.5e-3)"));
    ASSERT_TRUE(read);
    // Compared exactly: each text must give the same float as the literal of that value.
    EXPECT_EQ(read->_color, glm::vec3(1e-4f, 0.1f, 2.5e-3f));
    // The two readers differ in range. QColor's half precision ends at 65504, so 100000 is refused
    // here, while the same text read as plain floats below is accepted.
    EXPECT_TRUE(readRepresentation(Representation::Float3, QStringLiteral("{1.00e-4f, 0.10f, 100000.00f}")) == std::nullopt)
        << "beyond what a QColor holds";
    EXPECT_TRUE(readFractions(Representation::Float3, QStringLiteral("{1.00e-4f, 0.10f, 100000.00f}")));
}

// Linear Values: an 8-bit colour's fraction forms decoded by the sRGB
// curve, the whole-number forms and hex as they are; typed fractions read
// as linear values.
TEST(LinearValues, DecodedFractionsAndLinearTyping)
{
    CodeModel model;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setDecimals(5);
    model.load(QColor(188, 10, 255));
    // Drops the signal from setDecimals, so that the count below belongs to setLinearValues alone.
    changed.clear();
    model.setLinearValues(true);
    EXPECT_EQ(changed.size(), 1);
    // Builds the expected text from the byte. The bytes lie on both parts of the sRGB curve: 10 /
    // 255 is 0.039, on the straight part near black, and 188 / 255 is 0.737, on the power part,
    // where it decodes to about 0.503.
    const auto decoded = [](int byte) { return QString::number(quillet::srgbToLinear(byte / 255.0), 'f', 5); };
    EXPECT_EQ(model.data(model.index(0, 2)).toString(),
              QStringLiteral("vec3(%1, %2, %3)").arg(decoded(188), decoded(10), decoded(255)));
    EXPECT_EQ(model.data(model.index(5, 2)).toString(),
              QStringLiteral("[%1, %2, %3]").arg(decoded(188), decoded(10), decoded(255)));
    EXPECT_EQ(model.data(model.index(4, 2)).toString(), QStringLiteral("[188, 10, 255]"));
    EXPECT_EQ(model.data(model.index(8, 2)).toString(), QStringLiteral("#bc0aff"));

    ASSERT_TRUE(model.setData(model.index(0, 2), QStringLiteral("vec3(0.5, 0.0, 1.0)")));
    // The typed values are shown again as they were given. Had the model kept just the 8-bit
    // colour, 188 would decode to about 0.503 and the cell would not say 0.50000.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("vec3(0.50000, 0.00000, 1.00000)"));
    EXPECT_EQ(model.color().name(), QStringLiteral("#bc00ff")) << "linear 0.5 shows as sRGB 188";
    model.setLinearValues(false);
    model.load(QColor(188, 10, 255));
    // With linear values off the same colour gives its plain fractions again: 188 / 255 is 0.73725
    // and 10 / 255 is 0.03922.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("vec3(0.73725, 0.03922, 1.00000)"));
}

} // namespace

#include "glslang.h"

namespace {

// HLSL's constructor forms compile where a shader needs a colour inside an
// expression (the initialiser lists compile in declarations only), at
// every decimal count, as the row writes them.
TEST(HlslConstructorForms, CompileInsideAnExpression)
{
    // The shader is put together as text, with a running colour c that each statement below builds
    // on, so every constructor stands inside an expression whose result is returned.
    QByteArray shader = "float4 main(float4 position : SV_Position) : SV_Target\n{\n    float3 c = float3(0.0, 0.0, 0.0);\n";
    int line = 0;
    for (const int decimals : {2, 5})
        for (const QColor &colour : {QColor(0xad, 0xcc, 0x3b), QColor::fromRgbF(1.0f, 0.25f, 0.0f)}) {
            const QString three = formatRepresentation(Representation::Float3Call, colour, decimals);
            const QString four = formatRepresentation(Representation::Float4Call, colour, decimals);
            // The float3 text goes in as a function argument, and the float4 text has .rgb
            // attached to it directly, two places where a braced list would not compile.
            shader += "    c = lerp(c, " + three.toUtf8() + ", 0.5);\n";
            shader += "    c += " + four.toUtf8() + ".rgb * (" + QByteArray::number(++line) + ".0 / 8.0);\n";
        }
    shader += "    return float4(c, 1.0);\n}\n";
    // One compile covers the four pairs of statements. If it fails, the helper prints the whole
    // source along with glslang's messages, which point to the form at fault.
    expectValidHlslPixelShader(shader);
}

} // namespace
