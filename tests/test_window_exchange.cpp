/*
 * Checks how gradients and pictures come into the window and leave it: files opened by name,
 * imports, exports, and the clipboard in both directions. The routes end in the same document,
 * picker and notice label, so the tests compare these after a step, and look that a refused input
 * leaves the stops or the picture as they were. The fixture's answer is the reply given to the
 * question about unsaved changes; it is set to Discard before steps that replace a modified
 * gradient. Pasting is tested by a table, with one clipboard content per case.
 */
#include "windowfixture.h"

#include "core/formats/gradientformats.h"

#include <QRegularExpression>

namespace {

// The command line, drops and pastes of files open them as the menus do:
// gradients as the document, anything else as a picture.
TEST_F(GradientDocumentInWindowTest, FilesOpenAsFromTheMenus)
{
    quillet::GradientDocument saved(DefaultGradient._colors);
    // A channel of 1.5 lies beyond what eight bits can hold, so the file has to carry more than
    // display colours.
    saved.insertStop(0, Color(0.5f, 0.25f, 1.5f));
    const QString gradient = files.filePath(QStringLiteral("wide.qgrad"));
    // Saving returns an optional error, so nullopt is success.
    ASSERT_EQ(saved.save(gradient), std::nullopt);
    const QString image = files.filePath(QStringLiteral("sky.png"));
    ASSERT_TRUE(QImage(5, 3, QImage::Format_RGB32).save(image));

    // One call with both kinds: the gradient must not replace the picture, nor the picture the
    // gradient.
    window.openFiles({gradient, image});
    EXPECT_EQ(window.gradientDocument()->path(), gradient);
    EXPECT_EQ(model().rowCount(), 9);
    EXPECT_EQ(window.picker->image().size(), QSize(5, 3));
    // windowTitle() returns the title as it was set, with the [*] that Qt replaces on screen by
    // the mark for a modified window.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock - %1 \u2014 wide.qgrad[*]").arg(image));

    // Every other format of the table imports, whatever its case: not tried
    // as a picture.
    const struct {
        const char *file;
        QByteArray text;
    } others[] = {{"sunset.GGR", "GIMP Gradient\n1\n0 0.5 1 1 0 0 1 0 0 1 1 0 0\n"},
                  {"warm.gpl", "GIMP Palette\n255 0 0\n0 0 255\n"},
                  {"page.css", "body { background: linear-gradient(red, lime, blue); }"},
                  {"logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><linearGradient id=\"g\"><stop stop-color=\"red\"/>"
                               "<stop stop-color=\"#00f\"/></linearGradient></svg>"},
                  {"map.json", "[{\"Name\": \"m\", \"ColorSpace\": \"RGB\", \"RGBPoints\": [-1, 1, 0, 0, 1, 0, 0, 1]}]"},
                  {"topo.cpt", "0 255/0/0 1 0/0/255\n"}};
    // Each import leaves a modified, untitled gradient behind, so the next one asks about it.
    // Discard lets the loop go on.
    answer = QMessageBox::Discard;
    for (const auto &other : others) {
        window.openFiles({writeFile(QString::fromLatin1(other.file), other.text)});
        EXPECT_TRUE(window.noticeLabel()->text().startsWith(QStringLiteral("Imported ")))
            << other.file << ": " << window.noticeLabel()->text().toStdString();
        // The picture opened above keeps its size, so none of these files went to the picker.
        EXPECT_EQ(window.picker->image().size(), QSize(5, 3)) << other.file;
        EXPECT_TRUE(window.gradientDocument()->path().isEmpty()) << other.file;
    }
    // What remains is the last file, topo.cpt: red at its lower end and blue at its upper.
    EXPECT_EQ(stops(), std::vector<glm::vec3>({{1, 0, 0}, {0, 0, 1}}));
    // Formats without a reader are for export alone and are not counted. The 1 added below is the
    // .qgrad file opened at the start, so a new readable format fails here until it gets a sample
    // in the table.
    const auto read = std::count_if(quillet::gradientFormats().begin(), quillet::gradientFormats().end(),
                                    [](const quillet::GradientFormat &format) { return format.read != nullptr; });
    EXPECT_EQ(std::ptrdiff_t(std::size(others)) + 1, read) << "every row of the table that reads";

    // The notice gives the name without its folder, and the picture shown before stays.
    window.openFiles({files.filePath(QStringLiteral("gone.png"))});
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Could not open gone.png: file not found"));
    EXPECT_EQ(window.picker->image().size(), QSize(5, 3));

    // Pasted from a file manager.
    window.gradientFiles()->newGradient();
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(gradient)});
    QGuiApplication::clipboard()->setMimeData(data);
    window.actionPaste->trigger();
    EXPECT_EQ(window.gradientDocument()->path(), gradient);
}

// Another program's gradient comes in as one undoable change, and says
// what it did not keep.
// Another program's gradient opens as a new, untitled gradient named after
// its file: the gradient saved before is never written over by Save.
TEST_F(GradientDocumentInWindowTest, ImportsOpenAsANewUntitledGradient)
{
    const QString saved = files.filePath(QStringLiteral("mypick.qgrad"));
    doubleClickStop(1);
    ASSERT_EQ(window.gradientDocument()->save(saved), std::nullopt);
    // The bytes are kept to show later that Save did not touch this file.
    const QByteArray savedBytes = readFile(saved);
    // Two segments, red to blue over 0 to 0.5 and blue to green over 0.5 to 1. The blue they share
    // becomes one stop, hence three stops and not four.
    const QString path = writeFile(QStringLiteral("sunset.ggr"),
                                   "GIMP Gradient\nName: Sunset\n2\n0 0.25 0.5 1 0 0 1 0 0 1 1 0 0\n"
                                   "0.5 0.75 1 0 0 1 1 0 1 0 1 0 0 0 0\n");
    ASSERT_TRUE(window.gradientFiles()->importGradient(path));
    EXPECT_EQ(stops(), std::vector<glm::vec3>({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}));
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Imported 3 stops from sunset.ggr"));
    // One entry per stop: the first has no pin, the second is held at 0.5 where the segments meet,
    // the third at 1.0.
    EXPECT_EQ(window.gradientDocument()->pins(), (StopPins{std::nullopt, 0.5, 1.0})) << "where the segments end";
    EXPECT_TRUE(window.gradientDocument()->path().isEmpty());
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Untitled gradient (sunset)"))) << window.windowTitle().toStdString();
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Import Gradient"));
    expectEverywhere();
    // The import has no path, so Save cannot fall back on the file saved before.
    window.actionSaveGradient->trigger();
    EXPECT_EQ(readFile(saved), savedBytes) << "Save asks for a file; it never writes over mypick";
    window.actionUndo->trigger();
    EXPECT_EQ(stops().size(), DefaultGradient._colors.size()) << "undone to a new gradient's stops";

    // Modified: the question comes first; Cancel keeps everything.
    answer = QMessageBox::Cancel;
    const QString palette = writeFile(QStringLiteral("warm.gpl"), "GIMP Palette\n255 0 0\n0 0 255\n");
    doubleClickStop(2);
    const auto kept = stops();
    // The count of questions so far, so that the check below means one more question and not just
    // any earlier one.
    const int asked = questions;
    // A cancelled import reports false, the same as one that failed, and leaves the stops alone.
    EXPECT_FALSE(window.gradientFiles()->importGradient(palette));
    EXPECT_EQ(questions, asked + 1);
    EXPECT_EQ(stops(), kept);
    // The same file again with the other answer: now it goes through, which shows that the answer
    // and not the file stopped it before.
    answer = QMessageBox::Discard;
    ASSERT_TRUE(window.gradientFiles()->importGradient(palette));
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Imported 2 stops from warm.gpl"));

    const auto imported = stops();
    const QString bad = writeFile(QStringLiteral("bad.ggr"), "GIMP Gradient\n1\n0 0.5 1 0 0 0 1 1 1\n");
    EXPECT_FALSE(window.gradientFiles()->importGradient(bad));
    EXPECT_EQ(stops(), imported);
    // The box is found by its object name among the window's children, so it has to be open, or at
    // least alive, after importGradient() has returned.
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("gradientRefusal"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Cannot import bad.ggr: line 3: expected 15 numbers"));
}

// Paste Gradient takes the texts Import reads; Copy Gradient gives CSS
// that Paste takes back.
TEST_F(GradientDocumentInWindowTest, PasteAndCopyGradient)
{
    // Kept for the end of the test, where undoing the first paste has to give back exactly these
    // stops.
    const auto before = stops();
    // Percentages become pins: 40% is 0.4, and lime, which has no position, takes the end at 1.0.
    // The text around the gradient, a property name and a semicolon, must not disturb it.
    QGuiApplication::clipboard()->setText(QStringLiteral("background: linear-gradient(90deg, #ff0000 0%, #0000ff 40%, lime);"));
    window.actionPasteGradient->trigger();
    EXPECT_EQ(stops(), std::vector<glm::vec3>({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}));
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Pasted 3 stops"));
    EXPECT_EQ(window.gradientDocument()->pins(), (StopPins{std::nullopt, 0.4, 1.0})) << "the positions kept";
    // A blend the gradient keeps is said as kept, not among what is lost;
    // a length in pixels is no position the gradient can keep.
    QGuiApplication::clipboard()->setText(QStringLiteral("linear-gradient(in srgb-linear, red 10px, blue)"));
    window.actionPasteGradient->trigger();
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Pasted 2 stops; positions are not kept; blended in linear light"));
    // A hint is followed by stops, and the notice says how closely.
    QGuiApplication::clipboard()->setText(QStringLiteral("linear-gradient(red, 30%, blue)"));
    window.actionPasteGradient->trigger();
    // The number of sampled stops and the difference depend on how the curve is followed, so the
    // pattern captures them instead of fixing them.
    const QRegularExpressionMatch followed =
        QRegularExpression(QStringLiteral("^Pasted (\\d+) stops; (\\d+) stops sampled along its curves \\(largest difference "
                                          "(\\d\\.\\d\\d)/255\\)$"))
            .match(window.noticeLabel()->text());
    ASSERT_TRUE(followed.hasMatch()) << window.noticeLabel()->text().toStdString();
    // The first number counts the whole gradient; the second leaves out the two stops written in
    // the text.
    EXPECT_EQ(followed.captured(1).toULongLong(), stops().size());
    EXPECT_EQ(followed.captured(2).toInt() + 2, int(stops().size())) << "red and blue, and the stops sampled between";
    EXPECT_LE(followed.captured(3).toDouble(), 1.0);
    // Two steps back, past the hint and the pixel length, to the result of the first paste. Its
    // own command is the next to undo, as the check below shows.
    window.actionUndo->trigger();
    window.actionUndo->trigger();
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Paste Gradient"));
    expectEverywhere();

    const auto pasted = stops();
    // A misspelt colour name refuses the whole text: red is not taken over on its own.
    QGuiApplication::clipboard()->setText(QStringLiteral("linear-gradient(red, bleu)"));
    window.actionPasteGradient->trigger();
    EXPECT_EQ(stops(), pasted);
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Cannot paste a gradient: line 1: \"bleu\" is no colour stop"));

    window.actionCopyGradient->trigger();
    // The clipboard now holds this text in place of the refused one, and the last paste of the
    // test reads it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("linear-gradient(to right, #ff0000 0%, #0000ff 40%, #00ff00 100%)"))
        << "where the stops are: blue pinned at 40 %, lime at the end";
    // Undoes the first paste and leaves it as a command that could be redone.
    window.actionUndo->trigger();
    EXPECT_EQ(stops(), before);
    window.actionPasteGradient->trigger();
    // CSS writes eight bits a channel, but these colours have channels of 0 and 1 alone, so
    // nothing is lost on the way and an exact comparison holds.
    EXPECT_EQ(stops(), pasted);
    EXPECT_EQ(window.undoStack()->count(), 1) << "the redo of the first paste was replaced by the second";
}

// Copy Gradient carries every format of the table under its own type, and
// Paste takes Quillet's own first: exact stops and the blend, which CSS's
// hex would round.
TEST_F(GradientDocumentInWindowTest, TheClipboardCarriesEveryFormat)
{
    doubleClickStop(1);
    window.actionCopyGradient->trigger();
    // The data belongs to the clipboard and is replaced by the next copy, so the pointer is used
    // in the loop below and not after it.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    for (const quillet::GradientFormat &format : quillet::gradientFormats()) {
        // The formats Quillet reads back; those for other programs only go
        // to files.
        if (!format.read || format.mimeTypes.isEmpty())
            continue;
        ASSERT_TRUE(data->hasFormat(format.mimeTypes.front())) << format.id.toStdString();
        // The reader gets the bytes without being told the format, so each one must be
        // recognisable by its content.
        const auto read = quillet::readAnyGradient(data->data(format.mimeTypes.front()));
        EXPECT_TRUE(std::holds_alternative<quillet::ImportedGradient>(read)) << format.id.toStdString();
    }

    // A blend other than the one before, so that pasting has something besides the stops to bring
    // back.
    window.actionSpaceLinear->trigger();
    window.actionCopyGradient->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("linear-gradient(to right in srgb-linear")));
    const auto copied = stops();
    const quillet::Blend blend = window.gradientDocument()->blend();
    answer = QMessageBox::Discard;
    window.gradientFiles()->newGradient();
    // Makes sure that the new gradient differs; otherwise the paste below could do nothing and the
    // test would still pass.
    ASSERT_NE(stops(), copied);
    window.actionPasteGradient->trigger();
    EXPECT_EQ(stops(), copied) << "to the bit, not to 8 bits";
    EXPECT_EQ(window.gradientDocument()->blend(), blend);
}

// Export writes the format its name says, under the chosen spacing and
// mix, and Import reads it back to the same stops.
TEST_F(GradientDocumentInWindowTest, ExportedGradientsImportBack)
{
    // Each import opens a new gradient; the changes made between are not kept.
    answer = QMessageBox::Discard;
    // A copy of the stops, since each import below replaces those of the document.
    const std::vector<Color> original = window.gradientDocument()->stops();
    QString proposed;
    // Takes the place of the dialog: it records the name offered and returns the path, spacing and
    // mix that a user would choose. The path ends in .svg although .ggr was offered, so the ending
    // returned decides.
    window.gradientFiles()->setGradientExportChooser([this, &proposed](const QString &offered) {
        proposed = offered;
        return quillet::GradientFileCommands::GradientExport{files.filePath(QStringLiteral("out.svg")), GradientWeight::RGB, GradientMix::RGB};
    });
    window.actionExportGradient->trigger();
    EXPECT_EQ(proposed, window.gradientFiles()->exportedName() + QStringLiteral(".ggr")) << "the gradient's name offered";
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Exported the gradient to out.svg (%1)")
                                              .arg(quillet::colorMapTitle(GradientWeight::RGB, GradientMix::RGB)));
    // The first file was written through the chooser above; the second does not exist yet and is
    // exported in its round, from the gradient that the first import brought in. Both are compared
    // with the original, so a loss in the first would also show in the second.
    for (const char *name : {"out.svg", "out.ggr"}) {
        const QString path = files.filePath(QString::fromLatin1(name));
        if (!QFile::exists(path)) {
            ASSERT_TRUE(window.gradientFiles()->exportGradient(path, GradientWeight::Oklab, GradientMix::RGB));
        }
        // Changes the stops first, so an import that does nothing cannot pass as a round trip.
        window.gradientDocument()->reverseStops();
        ASSERT_TRUE(window.gradientFiles()->importGradient(path)) << name;
        // The sizes must agree before the loops index both lists by the same k.
        ASSERT_EQ(window.gradientDocument()->stops().size(), original.size());
        for (std::size_t k = 0; k < original.size(); ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(window.gradientDocument()->stops()[k]._color[c], original[k]._color[c], 1e-6) << name << " stop " << k;
    }
    // An unknown ending is refused before a file is created, as the last check on this name
    // confirms.
    EXPECT_FALSE(window.gradientFiles()->exportGradient(files.filePath(QStringLiteral("out.jpg")), GradientWeight::RGB, GradientMix::RGB));
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("gradientRefusal"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Cannot export out.jpg: the name ends in none of .ggr, .gpl, .css, .svg, .json, .py, .tres, .cs, .csv, .cpt, .ase, .png and .exr"));
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("out.jpg"))));

    // The exported file carries the gradient's name: an import's, its
    // file's; a new one's, "Untitled"; saved, its file's base name.
    EXPECT_EQ(window.gradientDocument()->name(), QStringLiteral("out"));
    window.gradientFiles()->newGradient();
    // The second line of the file, where this format has its name. value(1) gives an empty array
    // for a shorter file, and so does a file that will not open, so a failure shows as a wrong
    // name.
    const auto nameLine = [&](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').value(1) : QByteArray();
    };
    ASSERT_TRUE(window.gradientFiles()->exportGradient(files.filePath(QStringLiteral("untitled.ggr")), GradientWeight::RGB, GradientMix::RGB));
    EXPECT_EQ(nameLine(files.filePath(QStringLiteral("untitled.ggr"))), "Name: Untitled");
    // Saving gives the gradient a path, and the next export takes its name from it.
    ASSERT_EQ(window.gradientDocument()->save(files.filePath(QStringLiteral("mypick.qgrad"))), std::nullopt);
    ASSERT_TRUE(window.gradientFiles()->exportGradient(files.filePath(QStringLiteral("named.ggr")), GradientWeight::RGB, GradientMix::RGB));
    EXPECT_EQ(nameLine(files.filePath(QStringLiteral("named.ggr"))), "Name: mypick");

    // A pinned stop is written where it is pinned, and reads back there.
    const std::optional<int> row = window.gradientDocument()->pinStop(2, 0.6);
    // Pinning returns the row where the stop ended up, or nothing if it was refused; the row is
    // needed for the check after the import.
    ASSERT_TRUE(row.has_value());
    const std::size_t pinnedStops = window.gradientDocument()->stops().size();
    // Exported unweighted, and the pin must still hold its place at 0.6 through the file and back.
    ASSERT_TRUE(window.gradientFiles()->exportGradient(files.filePath(QStringLiteral("pinned.ggr")), GradientWeight::Unweighted,
                                                       GradientMix::RGB));
    ASSERT_TRUE(window.gradientFiles()->importGradient(files.filePath(QStringLiteral("pinned.ggr"))));
    ASSERT_EQ(window.gradientDocument()->stops().size(), pinnedStops);
    // at() throws if the imported pins are too few for the row, which fails the test without
    // reading past the end.
    EXPECT_EQ(window.gradientDocument()->pins().at(std::size_t(*row)), 0.6);

    // Another program's file: the format chosen in the dialog, where two
    // share the extension; the notice says how closely that program draws
    // a band it blends otherwise.
    window.gradientFiles()->setGradientExportChooser([this](const QString &) {
        // The fourth field is the id of the format. With it set, the ending .tres no longer has to
        // decide, and the header read below shows which of the two was written.
        return quillet::GradientFileCommands::GradientExport{files.filePath(QStringLiteral("ramp.tres")), GradientWeight::Oklab,
                                                             GradientMix::Oklab, QStringLiteral("godot3")};
    });
    window.actionExportGradient->trigger();
    EXPECT_TRUE(readFile(files.filePath(QStringLiteral("ramp.tres"))).startsWith("[gd_resource type=\"Gradient\" format=2]"));
    // The numbers come from the fit, so the pattern fixes their decimals and not their values.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Exported the gradient to ramp\\.tres \\(.*\\); \\d+ keys, largest difference "
                                                  "\\d+\\.\\d\\d/255, deltaE OK \\d\\.\\d{4}$"))
                    .match(window.noticeLabel()->text())
                    .hasMatch())
        << window.noticeLabel()->text().toStdString();
}

// What Paste makes of the clipboard's contents: pictures first, then a
// colour as text; what it could not use it says in noticeLabel.
struct PasteCase {
    // Printed with each failed check, since the cases share one test body.
    const char *what;
    bool image;        // a 2 x 9 picture
    const char *html;  // "{png}": Base64 of a 4 x 3 PNG
    const char *text;
    bool fileUrls;
    QSize shown;       // empty: the picture stays
    bool message;      // the console's failure lines
    const char *notice = "";   // how noticeLabel's text starts; "" for none
    // Black is the colour the table starts with, so it also stands for a case that pastes no
    // colour; no case pastes black itself, as that could not be told apart.
    const char *colour = "#000000"; // the code table's colour afterwards
};

class Pasting : public MainWindowTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(Pasting, TakesPicturesThenColourText)
{
    const PasteCase c = GetParam();
    // Each part is added only where the case has it, so a missing HTML or text is absent from the
    // clipboard and not present but empty. Ownership goes to the clipboard further down.
    auto *data = new QMimeData;
    if (c.image) {
        QImage image(2, 9, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        data->setImageData(image);
    }
    if (c.html) {
        // A real PNG is encoded in memory, so the table can name it by a placeholder and needs no
        // fixed bytes. The buffer writes into png, which is read after save() has returned.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 3, QImage::Format_RGB32).save(&buffer, "PNG");
        data->setHtml(QString::fromLatin1(c.html).replace(QStringLiteral("{png}"), QString::fromLatin1(png.toBase64())));
    }
    if (c.text)
        data->setText(QString::fromLatin1(c.text));
    if (c.fileUrls)
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    QGuiApplication::clipboard()->setMimeData(data);
    // Every server answers 404; what is no URL is refused as always.
    window.picker->setDownloader([](const std::string &url) -> QByteArray {
        // Keeps the test off the network: an http or https address gets the 404 at once, while
        // anything else goes to the real function, so the message of its refusal is the real one.
        if (!quillet::httpUrlOf(url))
            return quillet::download(url);
        throw std::runtime_error("HTTP 404 from \"" + url + "\"");
    });

    // Taken before the paste and compared as pixels, so a case without a new picture must leave
    // the old one unchanged and not merely of the same size.
    const QImage before = window.picker->image();
    const auto [out, err] = paste();

    if (c.shown.isEmpty())
        EXPECT_EQ(window.picker->image(), before) << c.what;
    else
        EXPECT_EQ(window.picker->image().size(), c.shown) << c.what;
    // A failed page image puts one fixed line on standard output and the cause on standard error;
    // a paste without such a failure prints nothing to either.
    EXPECT_EQ(out, c.message ? "Attempted to load unsupported html.\n" : "") << c.what;
    EXPECT_EQ(err.empty(), !c.message) << c.what;
    const QString notice = window.noticeLabel()->text();
    // An empty notice is compared exactly, because any text starts with an empty one and
    // startsWith() would accept it.
    if (*c.notice)
        EXPECT_TRUE(notice.startsWith(QString::fromUtf8(c.notice))) << c.what << ": " << notice.toStdString();
    else
        EXPECT_EQ(notice, QString()) << c.what;
    EXPECT_EQ(window.codeModel()->color().name(), QString::fromLatin1(c.colour)) << c.what;
    // Two truth values are compared: the swatch ends in the colour exactly when the case pastes
    // one. Where nothing is pasted, the swatch must not have been painted black either.
    EXPECT_EQ(window.colorLabel->styleSheet().endsWith(QString::fromLatin1(c.colour)), std::string(c.colour) != "#000000")
        << c.what << ": the swatch follows a pasted colour as it follows a typed one";
}

// The sizes tell the sources apart: 2 x 9 is the plain picture, 4 x 3 the one inside the HTML. In
// the 404 case there is a colour as text as well, and the table stays black: a page whose image
// failed does not fall through to its text. The page without an img does. Expected colours follow
// from rounding to bytes, as in hsl(120deg 100% 25%), whose green is 0.5 * 255 = 127.5 and so 128
// = 0x80.
INSTANTIATE_TEST_SUITE_P(
    Table, Pasting,
    ::testing::Values(
        PasteCase{"image only", true, nullptr, nullptr, false, {2, 9}, false},
        PasteCase{"HTML only", false, "<img src=\"data:image/png;base64,{png}\">", nullptr, false, {4, 3}, false},
        PasteCase{"image and HTML: the HTML's image wins", true, "<img src=\"data:image/png;base64,{png}\">", nullptr,
                  false, {4, 3}, false},
        PasteCase{"image and failing HTML: the image stays", true, "<img src=\"picture.png\">", nullptr, false, {2, 9},
                  true, "The pasted page's image could not be read: not an absolute http or https URL"},
        PasteCase{"HTML of a 404 page", false, "<img src=\"http://127.0.0.1:9/missing.png\">", "#ff8000", false, {},
                  true, "The pasted page's image could not be read: HTTP 404 from \"http://127.0.0.1:9/missing.png\""},
        PasteCase{"HTML of data that is no picture", false, "<img src=\"data:image/png;base64,UXVpbGxldA==\">",
                  nullptr, false, {}, true, "The pasted page's image could not be read: the data is no picture"},
        PasteCase{"HTML without img, and a colour as text", false, "<p>#123456</p>", "#123456", false, {}, false, "",
                  "#123456"},
        PasteCase{"a hex colour", false, nullptr, "#ff8000", false, {}, false, "", "#ff8000"},
        PasteCase{"a GLSL colour", false, nullptr, "  vec3(1.0, 0.5, 0.0)\n", false, {}, false, "", "#ff8000"},
        PasteCase{"a Python list", false, nullptr, "[18, 52, 86]", false, {}, false, "", "#123456"},
        PasteCase{"a colour name", false, nullptr, "papayawhip", false, {}, false, "", "#ffefd5"},
        // As shaders and style sheets write colours.
        PasteCase{"HLSL's constructor", false, nullptr, "float3(0.25, 0.5, 1.0)", false, {}, false, "", "#4080ff"},
        PasteCase{"copied with its semicolon", false, nullptr, " vec3(0.25, 0.5, 1.0);\n", false, {}, false, "", "#4080ff"},
        PasteCase{"an argument with its comma", false, nullptr, "vec4(0.25, 0.5, 1.0, 0.5),", false, {}, false, "", "#4080ff"},
        PasteCase{"an initialiser", false, nullptr, "{0.25f, 0.5f, 1.0f, 1.0f}", false, {}, false, "", "#4080ff"},
        PasteCase{"a tuple", false, nullptr, "(64, 128, 255)", false, {}, false, "", "#4080ff"},
        PasteCase{"CSS rgb()", false, nullptr, "rgb(255, 128, 0)", false, {}, false, "", "#ff8000"},
        PasteCase{"CSS hsl()", false, nullptr, "hsl(120deg 100% 25%);", false, {}, false, "", "#008000"},
        PasteCase{"CSS oklch()", false, nullptr, "oklch(0.627955 0.257683 29.2339)", false, {}, false, "", "#ff0000"},
        PasteCase{"an unknown name", false, nullptr, "papayawhipped", false, {}, false, "Nothing to paste"},
        PasteCase{"a form cut short", false, nullptr, "vec3(1.0, 0.5)", false, {}, false, "Nothing to paste"},
        PasteCase{"HTML as text", false, nullptr, "<img src=\"data:image/png;base64,{png}\">", false, {}, false,
                  "Nothing to paste"},
        PasteCase{"a URL as text", false, nullptr, "https://127.0.0.1/picture.png", false, {}, false,
                  "Nothing to paste"},
        // Files copied in a file manager open as from the menus.
        PasteCase{"file names", false, nullptr, nullptr, true, {}, false, "Could not open picture.png: file not found"}),
    CaseName());

// Another program's PNG on the clipboard that would take 977 MiB decoded:
// refused, although Open takes images up to 1 GiB.
TEST_F(MainWindowTest, PastedImageBombsAreRefused)
{
    // The header alone announces the size: 16000 * 16000 pixels of 4 bytes are 1,024,000,000
    // bytes, or about 977 MiB. The refusal has to come from those dimensions, which the error
    // output must name.
    QGuiApplication::clipboard()->setMimeData(
        new ForeignImageData(QStringLiteral("image/png"), pngAnnouncing(16000, 16000)));
    const QImage before = window.picker->image();
    const auto [out, err] = paste();
    EXPECT_EQ(out, "Attempted to load unsupported image binary.\n");
    EXPECT_NE(err.find("16000 x 16000"), std::string::npos) << err;
    EXPECT_EQ(window.picker->image(), before);

    // A small picture offered in the same way is taken, so the refusal above was about the size
    // and not about the kind of clipboard data.
    QGuiApplication::clipboard()->setMimeData(new ForeignImageData(QStringLiteral("image/png"), pngBytes(6, 2)));
    window.actionPaste->trigger();
    EXPECT_EQ(window.picker->image().size(), QSize(6, 2));
}

} // namespace
