/*
 * Feeds pictures, broken data and HTML to the intake functions and checks the outcome, image and
 * failure texts that come back. The outcome decides which other fields are checked: a picture must
 * carry an image, while a failure must carry none and give a report, a reason and a line. A table
 * drives the raw-byte, HTML and MIME ways in, with a local function in place of the download.
 * Later tests cover what reaches the two output streams, float pictures as bytes and as MIME data,
 * opening by file name, and the Open dialog's filters.
 */
#include "intake/pictureintake.h"

#include "foreignmimedata.h"
#include "intake/jpegscans.h"
#include "testimages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <stdexcept>
#include <string>

namespace {

using quillet::PictureIntake;
using Outcome = PictureIntake::Outcome;

// The data address says image/png whatever the bytes are, and the GIF row relies on this: its
// bytes arrive under a PNG label.
QString inlinePng(const QByteArray &bytes)
{
    return QStringLiteral("<p>x</p><img src=\"data:image/png;base64,%1\">").arg(QString::fromLatin1(bytes.toBase64()));
}

// A download that never touches the network: a picture for one address,
// a failure for any other.
QByteArray standIn(const std::string &url)
{
    if (url == "https://127.0.0.1/picture.png")
        return pngBytes(4, 6);
    // A failed download is signalled by throwing; the message has to turn up in the report, which
    // the row for gone.png looks for.
    throw std::runtime_error("could not connect to " + url);
}

// The intake is held as a function, so the work runs inside the test and not while the table is
// built. Rows may stop early: the members left out keep their defaults.
struct IntakeCase {
    const char *what;
    std::function<PictureIntake()> intake;
    Outcome outcome;
    QSize size = {};              // of the picture; invalid for the null picture
    const char *reportPart = "";  // found in the failure's report
    // Rows point into the strings Html and Image through c_str(), so those must outlive the tests
    // and stay unchanged.
    const char *line = "";
};

class Intakes : public ::testing::TestWithParam<IntakeCase> {};

// Each way in, without any widget: what it gives and what it would report.
TEST_P(Intakes, GiveAPictureNothingOrAFailure)
{
    const IntakeCase &c = GetParam();
    const PictureIntake intake = c.intake();
    // Stops here on a mismatch, since the checks below only make sense for the outcome the row
    // expects.
    ASSERT_EQ(intake.outcome, c.outcome) << c.what << ": " << intake.report;
    switch (c.outcome) {
    case Outcome::Picture:
        EXPECT_FALSE(intake.image.isNull()) << c.what;
        if (c.size.isValid()) {
            EXPECT_EQ(intake.image.size(), c.size) << c.what;
        }
        break;
    case Outcome::Nothing:
        EXPECT_TRUE(intake.image.isNull()) << c.what;
        break;
    case Outcome::Failure:
        EXPECT_TRUE(intake.image.isNull()) << c.what;
        // An empty part is found in any string, so a failure row that leaves it out checks nothing
        // here.
        EXPECT_NE(intake.report.find(c.reportPart), std::string::npos) << c.what << ": " << intake.report;
        // The reason alone, for the window's notice, ends the report.
        EXPECT_FALSE(intake.reason.empty()) << c.what;
        // An empty reason would let any report ending in a colon and a space pass, hence the check
        // before this one.
        EXPECT_TRUE(intake.report.ends_with(": " + intake.reason)) << c.what;
        EXPECT_EQ(intake.line, c.line) << c.what;
        break;
    }
}

const std::string Html = quillet::UnsupportedHtmlLine;
const std::string Image = quillet::UnsupportedImageLine;

// Expected sizes have unequal sides, so swapped width and height would fail. The 977 MiB are 16000
// * 16000 pixels at 4 bytes, 1,024,000,000 bytes. In the row without src the second img does have
// one, yet the intake must fail: the first img decides.
INSTANTIATE_TEST_SUITE_P(
    Table, Intakes,
    ::testing::Values(
        IntakeCase{"a PNG", [] { return quillet::takeImageData(pngBytes(6, 5)); }, Outcome::Picture, {6, 5}},
        IntakeCase{"bytes that are no picture", [] { return quillet::takeImageData("not a picture"); },
                   Outcome::Failure, {}, "cannot load the image data: the data is no picture", Image.c_str()},
        IntakeCase{"a PNG announcing 977 MiB", [] { return quillet::takeImageData(pngAnnouncing(16000, 16000)); },
                   Outcome::Failure, {}, "cannot load the image data: the image is 16000 x 16000 pixels", Image.c_str()},
        IntakeCase{"a JPEG of too many scans",
                   [] { return quillet::takeImageData(progressiveJpeg(quillet::MostJpegScans + 1)); },
                   Outcome::Failure, {}, "more than 100 scans", Image.c_str()},
        IntakeCase{"HTML without an img", [] { return quillet::takeHtml(QStringLiteral("<p>text</p>"), standIn); },
                   Outcome::Nothing},
        IntakeCase{"an img without src",
                   [] { return quillet::takeHtml(QStringLiteral("<img alt=x><img src=y>"), standIn); },
                   Outcome::Failure, {}, "cannot load the image of the HTML: the first img element has no src",
                   Html.c_str()},
        IntakeCase{"an inline PNG", [] { return quillet::takeHtml(inlinePng(pngBytes(3, 2)), standIn); },
                   Outcome::Picture, {3, 2}},
        IntakeCase{"an inline GIF bomb", [] { return quillet::takeHtml(inlinePng(gifOfLongCodes(1, 1, 1000)), standIn); },
                   Outcome::Failure, {}, "the GIF image's compressed data expands", Html.c_str()},
        IntakeCase{"a downloaded picture",
                   [] { return quillet::takeHtml(QStringLiteral("<img src=\"https://127.0.0.1/picture.png\">"), standIn); },
                   Outcome::Picture, {4, 6}},
        IntakeCase{"a failed download",
                   [] { return quillet::takeHtml(QStringLiteral("<img src=\"https://127.0.0.1/gone.png\">"), standIn); },
                   Outcome::Failure, {}, "could not connect to https://127.0.0.1/gone.png", Html.c_str()},
        IntakeCase{"another program's PNG",
                   [] { return quillet::takeMimeImage(ForeignImageData(QStringLiteral("image/png"), pngBytes(2, 9))); },
                   Outcome::Picture, {2, 9}},
        IntakeCase{"another program's PNG bomb",
                   [] {
                       // The announced size is that of the raw-byte row, but the report opens with
                       // "cannot take the image": the opening words depend on the way in.
                       return quillet::takeMimeImage(
                           ForeignImageData(QStringLiteral("image/png"), pngAnnouncing(16000, 16000)));
                   },
                   Outcome::Failure, {}, "cannot take the image: the image is 16000 x 16000 pixels", Image.c_str()}));

TEST(PictureIntakeReport, AFailureIsToldOnBothStreamsAndNothingElseIs)
{
    PictureIntake failure;
    failure.outcome = Outcome::Failure;
    failure.report = "cannot load the image data: broken";
    failure.line = Image;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // All three calls run under one capture, so the exact comparisons below also prove that the
    // picture and the default intake write nothing.
    quillet::reportFailure(failure);
    quillet::reportFailure(quillet::takeImageData(pngBytes(2, 2)));
    quillet::reportFailure(PictureIntake{});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quillet: cannot load the image data: broken\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), Image + "\n");
}

TEST(PictureIntakeReport, ReportsAreSafeForTheTerminal)
{
    const PictureIntake intake = quillet::takeHtml(QStringLiteral("<img src=\"https://127.0.0.1/a.png\">"),
                                                   [](const std::string &) -> QByteArray {
                                                       // ESC ] 0 ; up to BEL is the sequence that sets a
                                                       // terminal's window title.
                                                       throw std::runtime_error("server said \x1b]0;owned\x07");
                                                   });
    ASSERT_EQ(intake.outcome, Outcome::Failure);
    EXPECT_EQ(intake.report.find('\x1b'), std::string::npos) << intake.report;
    // The control characters must appear spelled out as a backslash, x and two hex digits, with
    // the printable text between them kept.
    EXPECT_NE(intake.report.find("\\x1b]0;owned\\x07"), std::string::npos) << intake.report;
}

} // namespace

namespace {

// Builds a one-channel PFM whose pixels are all equal, so the order of its rows cannot matter. The
// negative scale announces little-endian floats, and the value is copied as it lies in memory, so
// the two agree on a little-endian machine.
QByteArray greyPfm(int width, int height, float value)
{
    QByteArray bytes = "Pf\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n-1.0\n";
    for (int k = 0; k < width * height; ++k)
        bytes.append(reinterpret_cast<const char *>(&value), 4);
    return bytes;
}

// Float pictures arrive as any other: as bytes (told by their first ones)
// and under their media types, which Qt's readers do not know; held to the
// limit for data from outside.
TEST(FloatPictureIntake, BytesAndMediaTypes)
{
    const quillet::PictureIntake bytes = quillet::takeImageData(greyPfm(3, 2, 4.25f));
    ASSERT_EQ(bytes.outcome, quillet::PictureIntake::Outcome::Picture) << bytes.report;
    EXPECT_EQ(bytes.image.format(), QImage::Format_RGBA32FPx4);
    EXPECT_EQ(reinterpret_cast<const float *>(bytes.image.constScanLine(1))[0], 4.25f);

    QMimeData data;
    data.setData(QStringLiteral("image/x-portable-floatmap"), greyPfm(2, 2, 1e5f));
    EXPECT_TRUE(quillet::carriesPicture(data));
    const quillet::PictureIntake dropped = quillet::takeMimeImage(data);
    ASSERT_EQ(dropped.outcome, quillet::PictureIntake::Outcome::Picture) << dropped.report;
    // Index 2 is the first pixel's blue, so the single grey channel must have been spread to it.
    // 1e5 is beyond the half-float maximum of 65504 and would not survive storage as half.
    EXPECT_EQ(reinterpret_cast<const float *>(dropped.image.constScanLine(0))[2], 1e5f);

    QMimeData radiance;
    // Only a header, with no pixel data, so the refusal has to come from the announced size. Even
    // at 4 bytes a pixel, 9000 * 9000 makes about 309 MiB, over the 256 allowed.
    radiance.setData(QStringLiteral("image/vnd.radiance"), "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 9000 +X 9000\n");
    const quillet::PictureIntake refused = quillet::takeMimeImage(radiance);
    EXPECT_EQ(refused.outcome, quillet::PictureIntake::Outcome::Failure);
    EXPECT_NE(refused.reason.find("over the 256 MiB allowed"), std::string::npos) << refused.reason;

    QMimeData text;
    text.setText(QStringLiteral("4.25"));
    EXPECT_FALSE(quillet::carriesPicture(text));
}

// Open reads only a regular file: a FIFO is refused at once, without
// waiting for a writer or reading what one streams.
TEST(FloatPictureIntake, OpenReadsOnlyRegularFiles)
{
    QTemporaryDir folder;
    const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("stream.exr")));
    // Nothing ever opens the FIFO for writing, so an ordinary blocking open for reading would hang
    // the test here instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const std::optional<quillet::OpenedFloatPicture> opened = quillet::openFloatPicture(QFile::decodeName(fifo));
    // A refused file gives a value with a null image and the reason in why; the missing file below
    // gives no value at all.
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->image.isNull());
    EXPECT_EQ(opened->why, QStringLiteral("it is no regular file"));
    EXPECT_FALSE(quillet::openFloatPicture(folder.filePath(QStringLiteral("missing.exr"))));
}

// The Open dialog lists the pictures it reads first, all files last.
TEST(FloatPictureIntake, OpenDialogFiltersPicturesFirst)
{
    const QStringList filters = quillet::openablePictureFilters();
    // Must stop on a wrong count, as the checks below index the list.
    ASSERT_EQ(filters.size(), 3);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Pictures (")));
    for (const char *pattern : {"*.png", "*.jpg", "*.exr", "*.hdr", "*.pfm", "*.gif"})
        EXPECT_TRUE(filters[0].contains(QLatin1String(pattern))) << pattern;
    EXPECT_EQ(filters[2], QStringLiteral("All Files (*)"));
}

} // namespace
