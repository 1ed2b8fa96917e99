/*
 * Checks the gradient file format and the document that edits gradients. The first tests write
 * stops, name, blend and pins to bytes, read them back and compare, or read faulty bytes and look
 * for the reason given. The next group drives GradientDocument through its changes, where a change
 * that is done adds one undo command and a refused one adds none, and walks the undo stack back
 * and forth. The last group saves and opens real files in a temporary folder. Stops are compared
 * by bits throughout, so a lost sign of zero or a rounded last digit counts as a failure.
 */
#include "casename.h"
#include "core/colorgradient.h"
#include "app/gradientdocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

using Stops = std::vector<Color>;

// Stops compared to the bit, space included.
bool sameBits(const Stops &a, const Stops &b)
{
    if (a.size() != b.size())
        return false;
    // Bits are compared instead of values because == takes -0 and 0 as equal, which would hide a
    // lost sign. The sizes must have been found equal first, as b is indexed by a's length.
    for (std::size_t k = 0; k < a.size(); ++k)
        for (int c = 0; c < 3; ++c)
            if (std::bit_cast<quint32>(a[k]._color[c]) != std::bit_cast<quint32>(b[k]._color[c])
                || a[k]._space != b[k]._space)
                return false;
    return true;
}

// The space is set explicitly because sameBits compares it too: a stop read back in another space
// would not match.
Color rgb(float r, float g, float b)
{
    return Color(r, g, b, ColorSpace::RGB);
}

// The engine is passed by reference, so that calls in a row go on with its sequence and give
// different stops. The compiler may draw the three channels in any order; the tests don't mind, as
// they compare the stops only with themselves after a round trip.
Stops stopsOf(std::mt19937 &random, int count)
{
    std::uniform_real_distribution<float> fraction(-0.5f, 2.0f);
    std::uniform_int_distribution<int> sixteen(0, 65535);
    Stops stops;
    for (int k = 0; k < count; ++k) {
        if (k % 3 == 0) // a pick of a 16-bit picture, as QColor gives it
            stops.push_back(rgb(sixteen(random) / 65535.0f, sixteen(random) / 65535.0f, sixteen(random) / 65535.0f));
        else
            stops.push_back(rgb(fraction(random), fraction(random), fraction(random)));
    }
    return stops;
}

TEST(GradientFile, WritesTheShortestFloatsAsTheExampleShows)
{
    // The first stop is 38/255, 46/255 and 66/255, for which eight digits are enough to find the
    // same float again. In the second, 1.0f is expected as a plain 1, without a decimal point.
    const QByteArray text = quillet::GradientFile::write({rgb(0.14901961f, 0.18039216f, 0.25882354f), rgb(0.15f, 1.0f, -0.5f)});
    EXPECT_TRUE(text.contains("\"format\": \"quillet-gradient\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"version\": 1"));
    EXPECT_TRUE(text.contains("[0.14901961, 0.18039216, 0.25882354]")) << text.toStdString();
    EXPECT_TRUE(text.contains("[0.15, 1, -0.5]")) << "not 0.15000000596046448: " << text.toStdString();
    EXPECT_FALSE(text.contains("\"name\"")) << "no name, no key";
    const auto read = quillet::GradientFile::read(text);
    ASSERT_TRUE(std::holds_alternative<quillet::GradientFile::FileContents>(read));
}

// Saved and opened, every stop comes back to the bit: random stops with
// 16-bit picks, values above 1 and below 0, and a million single floats.
TEST(GradientFile, RoundTripsToTheBit)
{
    // The fixed seed makes a failing round come up again in the next run.
    std::mt19937 random(28);
    for (int round = 0; round < 200; ++round) {
        // The count runs through 2 to 32, which is the whole range a file may hold: round 0 has 2
        // stops, round 30 has 32 and round 31 has 2 again.
        const Stops stops = stopsOf(random, 2 + round % 31);
        // Odd rounds have a name with quotes, a backslash and a letter outside ASCII, so that
        // escaping and UTF-8 are tried. Even rounds have none, and must read back as an empty
        // name.
        const QString name = round % 2 ? QStringLiteral("Sunset \"%1\" \\ ü").arg(round) : QString();
        const auto read = quillet::GradientFile::read(quillet::GradientFile::write(stops, name));
        const auto *contents = std::get_if<quillet::GradientFile::FileContents>(&read);
        // The message is built only when the check fails. The variant then holds a Refusal, so
        // std::get does not throw here.
        ASSERT_NE(contents, nullptr) << std::get<quillet::GradientFile::Refusal>(read).why.toStdString();
        ASSERT_TRUE(sameBits(contents->stops, stops)) << "round " << round;
        EXPECT_EQ(contents->name, name);
    }
    // Every exponent a stop takes (up to ±1,000,000), many mantissas: the
    // decimal read as a double and then as a float must be the float
    // written.
    std::uniform_int_distribution<quint32> bits;
    int checked = 0;
    // 333,333 rounds of three floats make 999,999, which is why the check after the loop asks for
    // that number and not for a full million.
    for (int k = 0; k < 1'000'000 / 3; ++k) {
        float c[3];
        // Drawing bit patterns instead of values spreads the floats evenly over the exponents, so
        // tiny numbers come up as often as large ones. Infinities, NaN and numbers beyond the
        // largest component are drawn again, since a file with them would not be read.
        for (float &value : c) {
            do
                value = std::bit_cast<float>(bits(random));
            while (!std::isfinite(value) || std::abs(value) > quillet::LargestComponent);
        }
        // The black stop is there only because a file needs at least two stops.
        const Stops stops{rgb(c[0], c[1], c[2]), rgb(0, 0, 0)};
        const auto read = quillet::GradientFile::read(quillet::GradientFile::write(stops));
        ASSERT_TRUE(sameBits(std::get<quillet::GradientFile::FileContents>(read).stops, stops))
            << c[0] << " " << c[1] << " " << c[2];
        checked += 3;
    }
    EXPECT_GE(checked, 999'999);
    // -0 keeps its sign, which the JSON reader alone would drop.
    const Stops zeros{rgb(-0.0f, 0.0f, -0.0f), rgb(0.0f, -0.0f, 1.0f)};
    // The name itself contains what looks like the start of a stops array with a -0. A reader that
    // looks for the signs in the raw text must not take the name for the stops, nor stumble over
    // its escaped quotes.
    const auto read = quillet::GradientFile::read(quillet::GradientFile::write(zeros, QStringLiteral("-0 \"stops\": [[-0")));
    ASSERT_TRUE(sameBits(std::get<quillet::GradientFile::FileContents>(read).stops, zeros));
}

// One row of the table of refusals. The field why is a piece of the expected reason, not all of
// it, so the rest of the wording may change without breaking the test.
struct RefusedFile {
    const char *what;
    QByteArray bytes;
    const char *why;
};

class RefusedFiles : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedFiles, SayWhy)
{
    const RefusedFile &c = GetParam();
    const auto read = quillet::GradientFile::read(c.bytes);
    const auto *refusal = std::get_if<quillet::GradientFile::Refusal>(&read);
    ASSERT_NE(refusal, nullptr) << c.what;
    // fromUtf8 is needed because some of the expected pieces contain ±, which is two bytes in
    // UTF-8.
    EXPECT_TRUE(refusal->why.contains(QString::fromUtf8(c.why))) << c.what << ": " << refusal->why.toStdString();
}

// Builds a version 1 file around the inside of a stops array. Text in extra goes in as it is,
// before the stops key, so it has to bring its own trailing comma.
QByteArray withStops(const QByteArray &stops, const QByteArray &extra = {})
{
    return "{\"format\": \"quillet-gradient\", \"version\": 1, " + extra + "\"stops\": [" + stops + "]}";
}

// A row should break one rule and leave the rest of the file valid, or the reason might be that of
// another rule. The row over 1 MiB, for instance, is a good file followed by 1,048,576 spaces,
// which JSON allows, so that only its size can be refused. The rows about positions say version 2,
// because version 1 ignores that key.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedFiles,
    ::testing::Values(
        RefusedFile{"not JSON", "a colour\n", "not JSON"},
        RefusedFile{"a JSON array", "[[0, 0, 0], [1, 1, 1]]", "no JSON object"},
        RefusedFile{"another format", "{\"format\": \"gimp\", \"version\": 1, \"stops\": [[0,0,0],[1,1,1]]}",
                    "the format is not"},
        RefusedFile{"no format", "{\"version\": 1, \"stops\": [[0,0,0],[1,1,1]]}", "the format is not"},
        RefusedFile{"a later version", "{\"format\": \"quillet-gradient\", \"version\": 3, \"stops\": [[0,0,0],[1,1,1]]}",
                    "version 3 is newer"},
        RefusedFile{"positions not one per stop",
                    "{\"format\": \"quillet-gradient\", \"version\": 2, \"stops\": [[0,0,0],[1,1,1]], \"positions\": [0]}",
                    "one per stop"},
        RefusedFile{"positions out of order",
                    "{\"format\": \"quillet-gradient\", \"version\": 2, \"stops\": [[0,0,0],[1,1,1],[0,1,0]], "
                    "\"positions\": [0, 0.6, 0.4]}",
                    "before an earlier stop's"},
        RefusedFile{"a position beyond 1",
                    "{\"format\": \"quillet-gradient\", \"version\": 2, \"stops\": [[0,0,0],[1,1,1]], \"positions\": [0, 1.5]}",
                    "outside 0 to 1"},
        RefusedFile{"a position that is text",
                    "{\"format\": \"quillet-gradient\", \"version\": 2, \"stops\": [[0,0,0],[1,1,1]], \"positions\": [0, \"a\"]}",
                    "neither a number nor null"},
        RefusedFile{"stop 0 elsewhere",
                    "{\"format\": \"quillet-gradient\", \"version\": 2, \"stops\": [[0,0,0],[1,1,1]], \"positions\": [0.2, null]}",
                    "stop 0 is at 0"},
        RefusedFile{"no version", "{\"format\": \"quillet-gradient\", \"stops\": [[0,0,0],[1,1,1]]}", "version"},
        RefusedFile{"one stop", withStops("[0, 0, 0]"), "1 stops: a gradient has 2 to 32"},
        RefusedFile{"no stops", withStops(""), "0 stops"},
        RefusedFile{"33 stops", withStops([] {
                        QByteArray stops = "[0, 0, 0]";
                        // The first stop has no comma before it, and the loop adds 32 more, which
                        // makes 33: one above the limit.
                        for (int k = 1; k < 33; ++k)
                            stops += ", [0, 0, 0]";
                        return stops;
                    }()),
                    "33 stops"},
        RefusedFile{"two numbers", withStops("[0, 0, 0], [1, 1]"), "stop 1 is not three numbers within ±1,000,000"},
        RefusedFile{"a number beyond the stops' range", withStops("[0, 0, 0], [1, -1000001, 1]"), "stop 1 is not three numbers within"},
        RefusedFile{"a text", withStops("[0, 0, 0], [1, \"1\", 1]"), "stop 1 is not three"},
        RefusedFile{"a number too large for a float", withStops("[0, 0, 0], [1e39, 1, 1]"), "stop 1 is not three"},
        RefusedFile{"a name that is no text", withStops("[0, 0, 0], [1, 1, 1]", "\"name\": 7, "), "name"},
        RefusedFile{"over 1 MiB", withStops("[0, 0, 0], [1, 1, 1]") + QByteArray(1 << 20, ' '), "larger than 1 MiB"},
        RefusedFile{"a later blend space", withStops("[0, 0, 0], [1, 1, 1]", "\"space\": \"display-p3\", "),
                    "the blend space \"display-p3\" is not one this Quillet knows (stored, linear)"},
        RefusedFile{"a blend space that is no text", withStops("[0, 0, 0], [1, 1, 1]", "\"space\": 1, "), "blend space"},
        RefusedFile{"a later hue path", withStops("[0, 0, 0], [1, 1, 1]", "\"hue\": \"specified\", "),
                    "the hue path \"specified\" is not one this Quillet knows"}),
    CaseName());

// Pins make a version 2 file with one position per stop; a gradient
// without them stays a version 1 file, and version 1 reads as it did.
TEST(GradientFile, PinsAreVersionTwoAndOnlyThen)
{
    const Stops stops{rgb(0.1f, 0.2f, 0.3f), rgb(1, 0, 0), rgb(0, 1, 0), rgb(0, 0, 1)};
    // Pins go by the index of the stop, and nullopt means that the gradient places the stop
    // itself.
    const StopPins pins{std::nullopt, std::nullopt, 0.3, 1.0};
    const QByteArray text = quillet::GradientFile::write(stops, QStringLiteral("p"), {}, pins);
    EXPECT_TRUE(text.contains("\"version\": 2,")) << text.toStdString();
    // Stop 0 has no pin but is written as 0, the place it always has, while the free stop 1
    // becomes null. Reading has to turn that 0 back into no pin, or the comparison of the pins
    // below would fail.
    EXPECT_TRUE(text.contains("\"positions\": [0, null, 0.3, 1.0]")) << text.toStdString();
    const auto read = quillet::GradientFile::read(text);
    const auto *contents = std::get_if<quillet::GradientFile::FileContents>(&read);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->pins, pins);
    EXPECT_TRUE(sameBits(contents->stops, stops));

    // Four empty pins must count as no pins at all: the bytes have to equal those written without
    // the argument.
    const QByteArray plain = quillet::GradientFile::write(stops, {}, {}, StopPins(stops.size()));
    EXPECT_TRUE(plain.contains("\"version\": 1,"));
    EXPECT_FALSE(plain.contains("positions"));
    EXPECT_EQ(plain, quillet::GradientFile::write(stops));
    // A version 1 file's keys are never pins, whatever they are called.
    const auto old = quillet::GradientFile::read(withStops("[0, 0, 0], [1, 1, 1]", "\"positions\": [0, 0.5], "));
    // In a version 2 file the 0.5 would pin stop 1. Here it is an unknown key like any other, so
    // the file is read and has no pins.
    ASSERT_TRUE(std::holds_alternative<quillet::GradientFile::FileContents>(old));
    EXPECT_TRUE(std::get<quillet::GradientFile::FileContents>(old).pins.empty());
}

TEST(GradientFile, UnknownKeysAreIgnoredAndTheNameKept)
{
    const auto read = quillet::GradientFile::read(withStops("[0.5, 2, -1], [0, 0, 0]", "\"name\": \"dusk\", \"author\": \"me\", "));
    const auto *contents = std::get_if<quillet::GradientFile::FileContents>(&read);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->name, QStringLiteral("dusk"));
    EXPECT_TRUE(sameBits(contents->stops, {rgb(0.5f, 2.0f, -1.0f), rgb(0, 0, 0)}));
}

// The blend is written only when it is not the default, so that files of
// the default blend are byte for byte what they always were, and reads back.
TEST(GradientFile, KeepsTheBlendWhenItIsNotTheDefault)
{
    using quillet::BlendSpace;
    using quillet::HuePath;
    const Stops stops{rgb(0.1f, 0.2f, 0.3f), rgb(0.9f, 0.5f, 0.1f)};
    const QByteArray plain = quillet::GradientFile::write(stops, QStringLiteral("n"));
    EXPECT_FALSE(plain.contains("space"));
    EXPECT_FALSE(plain.contains("hue"));
    // An explicit default blend must give the same bytes as leaving the argument out.
    EXPECT_EQ(quillet::GradientFile::write(stops, QStringLiteral("n"), {}), plain);
    for (const BlendSpace space : quillet::BlendSpaces)
        for (const HuePath hue : quillet::HuePaths) {
            const quillet::Blend blend{space, hue};
            const QByteArray text = quillet::GradientFile::write(stops, {}, blend);
            // Both sides are truth values, so this fails when the key is missing as well as when
            // it is written without need. The loops include the default pair, for which neither
            // key may appear.
            EXPECT_EQ(text.contains("\"space\": \"linear\""), space == BlendSpace::Linear);
            EXPECT_EQ(text.contains("\"hue\""), hue != HuePath::None);
            const auto read = quillet::GradientFile::read(text);
            ASSERT_TRUE(std::holds_alternative<quillet::GradientFile::FileContents>(read)) << text.toStdString();
            EXPECT_EQ(std::get<quillet::GradientFile::FileContents>(read).blend, blend);
        }
}

// A change of blend is one command that keeps the stops; undone, the blend
// is what it was, and an import that says its blend sets both at once.
TEST(GradientDocumentChanges, TheBlendIsOneCommand)
{
    using quillet::BlendSpace;
    using quillet::HuePath;
    quillet::GradientDocument document(DefaultGradient._colors);
    QSignalSpy blends(&document, &quillet::GradientDocument::blendChanged);
    QSignalSpy stopsSpy(&document, &quillet::GradientDocument::stopsChanged);
    // Setting what is already set returns false and adds no command. The count of two signals
    // below relies on this, as three setters are called in all.
    EXPECT_FALSE(document.setBlendSpace(BlendSpace::Stored)) << "already so";
    EXPECT_TRUE(document.setBlendSpace(BlendSpace::Linear));
    EXPECT_TRUE(document.setHuePath(HuePath::Decreasing));
    EXPECT_EQ(document.undoStack()->undoText(), QStringLiteral("Hue Path: decreasing"));
    EXPECT_EQ(blends.count(), 2);
    EXPECT_EQ(stopsSpy.count(), 0) << "the stops did not change";
    EXPECT_EQ(document.gradient().blend(), (quillet::Blend{BlendSpace::Linear, HuePath::Decreasing}));
    // The document's map is compared with one from a gradient built anew with the same stops and
    // blend, so maps left over from the earlier blend would show.
    const ColorMap linearMap = document.allColorMaps()[5];
    EXPECT_EQ(linearMap, ColorGradient(DefaultGradient._colors, document.blend()).allColorMaps()[5]);
    document.undoStack()->undo();
    EXPECT_EQ(document.undoStack()->undoText(), QStringLiteral("Blend in Linear Light"));
    document.undoStack()->undo();
    EXPECT_EQ(document.blend(), quillet::Blend{});
    EXPECT_EQ(document.allColorMaps(), DefaultGradient.allColorMaps());
    const Stops two{rgb(0, 0, 0), rgb(1, 1, 1)};
    ASSERT_TRUE(document.replaceGradient(two, {BlendSpace::Linear, HuePath::Longer}, QStringLiteral("Import Gradient")));
    EXPECT_EQ(document.stops().size(), 2u);
    EXPECT_EQ(document.blend().hue, HuePath::Longer);
    // One undo has to bring back both the 8 stops and the default blend; with two commands, one of
    // them would still be in force here.
    document.undoStack()->undo();
    EXPECT_EQ(document.stops().size(), 8u);
    EXPECT_EQ(document.blend(), quillet::Blend{});
}

TEST(GradientDocumentChanges, EachIsOneCommandNamedForTheUser)
{
    quillet::GradientDocument document(DefaultGradient._colors);
    QSignalSpy changed(&document, &quillet::GradientDocument::stopsChanged);
    QUndoStack &stack = *document.undoStack();
    const Stops start = document.stops();

    ASSERT_TRUE(document.replaceStop(3, rgb(1, 0, 0)));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Replace Stop 3"));
    // With 8 stops, index 8 is the place after the last, so this appends. Moving it to 7 next is
    // named after the place the stop came from.
    ASSERT_TRUE(document.insertStop(8, rgb(0, 1, 0)));
    EXPECT_EQ(document.stops().size(), 9u);
    EXPECT_EQ(stack.undoText(), QStringLiteral("Insert Stop 8"));
    ASSERT_TRUE(document.moveStop(8, 7));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Move Stop 8"));
    ASSERT_TRUE(document.deleteStop(0));
    EXPECT_EQ(stack.undoText(), QStringLiteral("Delete Stop 0"));
    ASSERT_TRUE(document.reverseStops());
    EXPECT_EQ(stack.undoText(), QStringLiteral("Reverse Stops"));
    // The signal must come once per command: a change that sent it twice would make the count go
    // past 5.
    EXPECT_EQ(changed.size(), 5);
    EXPECT_TRUE(document.isModified());

    // Refusals change nothing and push nothing.
    EXPECT_FALSE(document.replaceStop(8, rgb(0, 0, 0)));
    // After one insertion and one deletion there are 8 stops again, at 0 to 7. So 8 is no stop to
    // replace or to move to, and 10 lies beyond the append place 8. Colours with NaN or infinity
    // are refused, and moving a stop onto itself is no change.
    EXPECT_FALSE(document.replaceStop(0, rgb(NAN, 0, 0)));
    EXPECT_FALSE(document.insertStop(0, rgb(0, INFINITY, 0)));
    EXPECT_FALSE(document.insertStop(10, rgb(0, 0, 0)));
    EXPECT_FALSE(document.moveStop(0, 8));
    EXPECT_FALSE(document.moveStop(-1, 0));
    EXPECT_FALSE(document.moveStop(2, 2));
    EXPECT_EQ(stack.count(), 5);
    EXPECT_EQ(changed.size(), 5);

    // Undoing all five commands reaches the state the document started in, which counts as
    // unmodified although nothing was saved.
    while (stack.canUndo())
        stack.undo();
    EXPECT_TRUE(sameBits(document.stops(), start));
    EXPECT_FALSE(document.isModified());
}

TEST(GradientDocumentChanges, ReverseKeepsStopZeroAndMirrorsTheMaps)
{
    quillet::GradientDocument document({rgb(0.1f, 0, 0), rgb(0.2f, 0, 0), rgb(0.3f, 0, 0), rgb(0.4f, 0, 0)});
    document.reverseStops();
    // Stop k goes to n - k, for k above 0: of these 4 stops, 1 and 3 trade places and 2 stays
    // where it is.
    EXPECT_TRUE(sameBits(document.stops(), {rgb(0.1f, 0, 0), rgb(0.4f, 0, 0), rgb(0.3f, 0, 0), rgb(0.2f, 0, 0)}));
    const ColorGradient before(DefaultGradient._colors);
    quillet::GradientDocument mirrored(DefaultGradient._colors);
    mirrored.reverseStops();
    const ColorGradient after(mirrored.stops());
    // What was at t must now be at 1 - t, under each of these weightings. The small tolerance is
    // for rounding, since the mirrored gradient reaches the same colour through other sums.
    for (const double t : {0.1, 0.37, 0.5, 0.81})
        for (const GradientWeight weight : {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab}) {
            const glm::vec3 a = before.evaluate(t, weight, GradientMix::RGB)._color;
            const glm::vec3 b = after.evaluate(1.0 - t, weight, GradientMix::RGB)._color;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(a[c], b[c], 1e-5) << t;
        }
}

// Pinning and unpinning are one command each, named for the user; a pin past
// a pinned neighbour moves the stop to its place; undo gives back the stops
// and pins to the bit; Reverse mirrors the pins; inserted and deleted stops
// keep every other stop's pin.
TEST(GradientDocumentChanges, PinsAreCommandsAndKeepTheOrder)
{
    quillet::GradientDocument document({rgb(0.1f, 0, 0), rgb(0.2f, 0, 0), rgb(0.3f, 0, 0), rgb(0.4f, 0, 0)});
    EXPECT_FALSE(document.pinStop(0, 0.5)) << "stop 0 is at 0";
    EXPECT_FALSE(document.pinStop(1, 1.5));
    EXPECT_FALSE(document.unpinStop(2)) << "nothing to unpin";
    ASSERT_TRUE(document.pinStop(2, 0.25));
    EXPECT_EQ(document.undoStack()->undoText(), QStringLiteral("Pin Stop 2 at 25 %"));
    EXPECT_EQ(document.pins(), (StopPins{std::nullopt, std::nullopt, 0.25, std::nullopt}));
    EXPECT_EQ(document.gradient().determineWeights(GradientWeight::Unweighted)[2], 0.25);
    // Stop 1 is free between stop 0 at 0 and the pin at 0.25, so it lands halfway, at 0.125. Both
    // numbers are exact in binary, which allows a comparison without tolerance.
    EXPECT_EQ(document.gradient().determineWeights(GradientWeight::Unweighted)[1], 0.125) << "placed by the rule";

    // Stop 1 pinned past stop 2's 0.25 moves after it.
    ASSERT_TRUE(document.pinStop(1, 0.6));
    EXPECT_EQ(document.undoStack()->undoText(), QStringLiteral("Pin Stop 1 at 60 % (now Stop 2)"));
    EXPECT_TRUE(sameBits(document.stops(), {rgb(0.1f, 0, 0), rgb(0.3f, 0, 0), rgb(0.2f, 0, 0), rgb(0.4f, 0, 0)}));
    EXPECT_EQ(document.pins(), (StopPins{std::nullopt, 0.25, 0.6, std::nullopt}));

    document.reverseStops();
    EXPECT_TRUE(sameBits(document.stops(), {rgb(0.1f, 0, 0), rgb(0.4f, 0, 0), rgb(0.2f, 0, 0), rgb(0.3f, 0, 0)}));
    ASSERT_EQ(document.pins().size(), 4u);
    // Before the reversal the pins were none, 0.25, 0.6 and none. Stop 3, which has no pin, comes
    // to index 1, 0.6 becomes 1 - 0.6 at index 2, and 0.25 becomes 0.75 at index 3. Only 0.6 is
    // inexact in binary, hence the tolerance for that one.
    EXPECT_FALSE(document.pins()[1]);
    EXPECT_NEAR(*document.pins()[2], 0.4, 1e-15);
    EXPECT_EQ(document.pins()[3], 0.75);
    document.undoStack()->undo();

    document.insertStop(1, rgb(0.5f, 0, 0));
    // The new stop has no pin, and the pins behind it move up by one index with their stops.
    // Deleting stop 2 then takes its 0.25 along and leaves 0.6 at index 2.
    EXPECT_EQ(document.pins(), (StopPins{std::nullopt, std::nullopt, 0.25, 0.6, std::nullopt}));
    document.deleteStop(2);
    EXPECT_EQ(document.pins(), (StopPins{std::nullopt, std::nullopt, 0.6, std::nullopt}));

    ASSERT_TRUE(document.unpinStop(2));
    EXPECT_EQ(document.undoStack()->undoText(), QStringLiteral("Unpin Stop 2"));
    // When the last pin goes, pins() is an empty list and not four empty entries, so code that
    // reads it has to cope with a list shorter than the stops.
    EXPECT_TRUE(document.pins().empty()) << "no pin left: no pins";
    EXPECT_FALSE(document.gradient().hasPins());

    // Back to the start, each state as it was.
    while (document.undoStack()->canUndo())
        document.undoStack()->undo();
    EXPECT_TRUE(sameBits(document.stops(), {rgb(0.1f, 0, 0), rgb(0.2f, 0, 0), rgb(0.3f, 0, 0), rgb(0.4f, 0, 0)}));
    EXPECT_TRUE(document.pins().empty());
    // A single redo brings back only the first command, the pin of stop 2 at 0.25.
    document.undoStack()->redo();
    EXPECT_EQ(document.pins(), (StopPins{std::nullopt, std::nullopt, 0.25, std::nullopt}));
}

TEST(GradientDocumentChanges, TheLimitsHold)
{
    quillet::GradientDocument document({rgb(0, 0, 0), rgb(1, 1, 1)});
    EXPECT_FALSE(document.deleteStop(0)) << "two stops at least";
    // Here k equals the present number of stops, so each insertion appends. Thirty of them, from 2
    // to 31, fill the gradient up to 32.
    for (int k = 2; k < quillet::MaximumStops; ++k)
        ASSERT_TRUE(document.insertStop(k, rgb(k / 32.0f, 0, 0)));
    EXPECT_EQ(document.stops().size(), 32u);
    EXPECT_FALSE(document.insertStop(0, rgb(0, 0, 0))) << "32 at most";
}

// 300 random changes of every kind, the edges included; undoing all gives
// back the start to the bit, maps and all, and redoing all the end.
TEST(GradientDocumentChanges, UndoAndRedoGiveBackEveryStateToTheBit)
{
    quillet::GradientDocument document(DefaultGradient._colors);
    QUndoStack &stack = *document.undoStack();
    std::mt19937 random(300);
    std::uniform_int_distribution<int> kind(0, 4);
    // The range goes past both ends on purpose: -1 is never a stop, and 33 is beyond even a full
    // gradient, so refusals are mixed in with the changes.
    std::uniform_int_distribution<int> anyRow(-1, 33);
    std::uniform_real_distribution<float> fraction(-0.25f, 1.5f);
    // Holds the start and then the stops after each change that was done, so that states[i] is the
    // document after i commands.
    std::vector<Stops> states{document.stops()};
    for (int k = 0; k < 300; ++k) {
        const int row = anyRow(random);
        const Color color = rgb(fraction(random), fraction(random), fraction(random));
        bool done = false;
        switch (kind(random)) {
        case 0: done = document.replaceStop(row, color); break;
        // Every seventh round that inserts takes the place after the last stop, an edge that a
        // random row would seldom hit.
        case 1: done = document.insertStop(k % 7 == 0 ? int(document.stops().size()) : row, color); break;
        case 2: done = document.deleteStop(row); break;
        case 3: done = document.moveStop(row, row + (k % 2 ? 1 : -1)); break;
        case 4: done = document.reverseStops(); break;
        }
        ASSERT_GE(document.stops().size(), 2u);
        ASSERT_LE(document.stops().size(), 32u);
        if (done)
            states.push_back(document.stops());
    }
    // This holds only if refused changes push nothing and commands in a row are not merged into
    // one. Without it, the walk back through states would be out of step with the stack.
    ASSERT_EQ(stack.count(), int(states.size()) - 1);
    ASSERT_GT(stack.count(), 150) << "most changes were done";
    // Each state is compared before the undo that leaves it. The loop ends above 0, and the start
    // is checked after it.
    for (int index = int(states.size()) - 1; index > 0; --index) {
        ASSERT_TRUE(sameBits(document.stops(), states[std::size_t(index)])) << index;
        stack.undo();
    }
    EXPECT_TRUE(sameBits(document.stops(), DefaultGradient._colors));
    EXPECT_TRUE(ColorGradient(document.stops()).allColorMaps() == DefaultGradient.allColorMaps());
    while (stack.canRedo())
        stack.redo();
    EXPECT_TRUE(sameBits(document.stops(), states.back()));
}

// Googletest makes a new object of this class for each test, so each gets an empty folder of its
// own, which QTemporaryDir removes with the object.
class GradientFiles : public ::testing::Test
{
protected:
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

TEST_F(GradientFiles, SaveMakesTheStackCleanAndOpenStartsAfresh)
{
    quillet::GradientDocument document(DefaultGradient._colors);
    QSignalSpy file(&document, &quillet::GradientDocument::fileChanged);
    document.replaceStop(2, rgb(0.25f, 0.5f, 1.25f));
    ASSERT_TRUE(document.isModified());
    // save and open return nothing when they succeed and the reason when they fail.
    ASSERT_EQ(document.save(path("a.qgrad")), std::nullopt);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.path(), path("a.qgrad"));
    document.undoStack()->undo();
    EXPECT_TRUE(document.isModified());
    document.undoStack()->redo();
    EXPECT_FALSE(document.isModified()) << "back at the saved state";
    // A lower bound, as the exact number of signals is left open. The document goes from
    // unmodified to modified and back twice here, and the path changes once.
    EXPECT_GE(file.size(), 3);

    quillet::GradientDocument other({rgb(0, 0, 0), rgb(1, 1, 1)});
    // Gives the other document a command and a modified state first, so that opening has something
    // to clear.
    other.insertStop(1, rgb(0.5f, 0.5f, 0.5f));
    ASSERT_EQ(other.open(path("a.qgrad")), std::nullopt);
    EXPECT_TRUE(sameBits(other.stops(), document.stops()));
    EXPECT_FALSE(other.isModified());
    EXPECT_FALSE(other.undoStack()->canUndo()) << "opening is not undone";
    EXPECT_EQ(other.path(), path("a.qgrad"));
}

TEST_F(GradientFiles, PinsAreSavedAndOpened)
{
    quillet::GradientDocument document(DefaultGradient._colors);
    ASSERT_TRUE(document.pinStop(3, 0.5));
    // The far end, 1.0, is a valid place for a pin.
    ASSERT_TRUE(document.pinStop(7, 1.0));
    ASSERT_EQ(document.save(path("p.qgrad")), std::nullopt);
    quillet::GradientDocument other(DefaultGradient._colors);
    ASSERT_EQ(other.open(path("p.qgrad")), std::nullopt);
    EXPECT_EQ(other.pins(), document.pins());
    // The weights are compared as exact doubles, so the pins may lose no digit on their way
    // through the file.
    EXPECT_EQ(other.gradient().determineWeights(GradientWeight::Oklab),
              document.gradient().determineWeights(GradientWeight::Oklab));
    EXPECT_EQ(other.gradient().determineWeights(GradientWeight::Oklab)[7], 1.0);
}

TEST_F(GradientFiles, ARefusedOpenChangesNothing)
{
    QFile bad(path("bad.qgrad"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(withStops("[0, 0, 0]"));
    bad.close();
    quillet::GradientDocument document(DefaultGradient._colors);
    // Leaves one command on the stack. An open that cleared the stack before it had read the file
    // would be caught by the checks below.
    document.replaceStop(0, rgb(1, 1, 1));
    const auto why = document.open(path("bad.qgrad"));
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(why->contains(QStringLiteral("1 stops"))) << why->toStdString();
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.undoStack()->count(), 1);
    EXPECT_TRUE(document.path().isEmpty());
    EXPECT_TRUE(document.open(path("missing.qgrad")).has_value());
}

// A save that fails leaves the earlier file byte for byte and the document
// modified. As root, permissions stop no write: a folder that is a file
// does, and a full disk where a small tmpfs can be mounted.
TEST_F(GradientFiles, AFailedSaveLeavesTheOldFile)
{
    quillet::GradientDocument document(DefaultGradient._colors);
    document.replaceStop(1, rgb(1, 0, 0));
    QFile notAFolder(path("file"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const auto why = document.save(path("file") + QStringLiteral("/g.qgrad"));
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(document.isModified());
    // The path may be taken over only once a save has succeeded; otherwise the document would name
    // a file that does not exist.
    EXPECT_TRUE(document.path().isEmpty());

    const QString small = path("small");
    QDir().mkpath(small);
    // Mounting usually needs root. Without the right to do so, or without a mount program, the
    // result is not 0 and the rest is skipped.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=8k"), QStringLiteral("tmpfs"), small})
        != 0)
        GTEST_SKIP() << "no tmpfs to fill here; the folder case above ran";
    // Unmounted however the test ends, before the folder goes.
    const struct Unmount {
        // Being declared before the files on the mount, this is destroyed after them. They are
        // closed by then, which matters because a file system with open files cannot be unmounted.
        QString folder;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {folder}); }
    } unmount{small};
    const QString saved = small + QStringLiteral("/g.qgrad");
    ASSERT_EQ(document.save(saved), std::nullopt);
    QFile original(saved);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    QFile filler(small + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    // 64 KiB do not fit into 8 KiB, so this takes what room is left. The result is not checked,
    // because the write is meant to fall short.
    filler.write(QByteArray(64 * 1024, 'x'));
    filler.close();
    // Starting from 8 stops, 24 of these are done and the last 6 are refused at the limit of 32.
    // They also make the document modified again after the save that succeeded.
    for (int k = 0; k < 30; ++k)
        document.insertStop(0, rgb(0.123456789f, 0.987654321f, 0.5f));
    const std::optional<QString> full = document.save(saved);
    ASSERT_TRUE(full.has_value()) << "the disk is full";
    EXPECT_TRUE(full->contains(QStringLiteral("No space left on device"))) << "the system's reason: " << full->toStdString();
    EXPECT_TRUE(document.isModified());
    // Opening by name again reads whatever the failed save left there, so a file cut short or
    // replaced would show.
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "the old file as it was";
    original.close();
}

} // namespace
