/*
 * Drives a main window through its code table, its "Copy as" list and the preview's band menu, and
 * compares what the rows show, what the clipboard holds and what the notice label says. Colours
 * enter by a mouse pick or as text typed into a row; both end in one current colour, from which
 * the rows, the swatch and Copy are checked. Row selection and "Copy as" entry follow each other,
 * so either can change the other. Copied maps are also handed to shader validators and language
 * tools. The clipboard is shared by the steps of a test, so a text is read from it before the next
 * copy replaces it.
 */
#include "externaltools.h"
#include "windowfixture.h"

namespace {

TEST_F(CodeTableTest, StartsWithBlackAndShowsEveryPick)
{
    EXPECT_EQ(window.codeView->model(), window.codeModel());
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.00, 0.00, 0.00)"));
    // The point hits a pixel of #c0ffee. Row 4 writes it as decimal bytes: 0xc0 is 12 * 16 = 192,
    // 0xff is 255 and 0xee is 14 * 16 + 14 = 238.
    mouse::press(window.picker, at(0.75, 0.5));
    EXPECT_EQ(value(4), QStringLiteral("[192, 255, 238]"));
    EXPECT_EQ(value(8), QStringLiteral("#c0ffee"));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#c0ffee"));
}

// A typed colour becomes the current colour: the swatch, the rows and one
// entry of the history; the picker keeps its pick where it made it.
TEST_F(CodeTableTest, TypedColourBecomesTheCurrentColour)
{
    mouse::press(window.picker, at(0.75, 0.5));
    mouse::release(window.picker, at(0.75, 0.5));
    type(4, QStringLiteral("[18, 52, 86]"));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#123456"));
    EXPECT_EQ(window.currentColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(value(8), QStringLiteral("#123456"));
    // The typed bytes over 255, at two decimals: 18/255 = 0.0706, 52/255 = 0.2039 and 86/255 =
    // 0.3373.
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.07, 0.20, 0.34)"));
    // The picker's own colour and the window's current colour are separate from here on: typing
    // changes the second alone.
    EXPECT_EQ(window.picker->color(), QColor(0xc0, 0xff, 0xee));
    // Newest first: the typed colour stands before the pick.
    EXPECT_EQ(window.pickHistoryModel()->colors(), QList<QColor>({QColor(0x12, 0x34, 0x56), QColor(0xc0, 0xff, 0xee)}))
        << "one entry, as a pick makes";
    // A pick replaces it again.
    mouse::press(window.picker, at(0.25, 0.5));
    mouse::release(window.picker, at(0.25, 0.5));
    EXPECT_EQ(window.currentColor(), QColor(0x1a, 0x2b, 0x3c));
}

TEST_F(CodeTableTest, EditKeyOpensTheEditorToo)
{
    // The third argument opens the editor by key instead of by mouse; the rest of the path has to
    // be the same.
    type(8, QStringLiteral("#ff8000"), true);
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#ff8000"));
}

TEST_F(CodeTableTest, RefusedEditChangesNothingAndSaysWhy)
{
    mouse::press(window.picker, at(0.25, 0.5));
    // Two components where the form needs three. The colour picked just before must survive in the
    // swatch and in the rows, which is why the test picks something other than the initial black
    // first.
    type(0, QStringLiteral("vec3(1.00, 0.50)"));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#1a2b3c"));
    EXPECT_EQ(value(8), QStringLiteral("#1a2b3c"));
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Not a colour in any code form or in CSS: vec3(1.00, 0.50)"));
}

// Any row takes a colour in any form, as shaders and style sheets write it:
// its own form first, then the others, then CSS.
TEST_F(CodeTableTest, EveryRowTakesEveryForm)
{
    // Six spellings of one colour, each typed into a row of another form. 0.25 * 255 = 63.75
    // rounds to 64 = 0x40, 0.5 * 255 = 127.5 to 128 = 0x80, and 1.0 gives 0xff. In the hsl() case
    // the chroma is 1 - |2 * 0.625 - 1| = 0.75 and the smallest channel 0.625 - 0.375 = 0.25,
    // which gives 0.25, 0.5 and 1.0 again.
    const std::pair<int, const char *> typed[] = {
        {8, "vec3(0.25, 0.5, 1.0);"}, {0, "#4080ff"}, {4, "float3(0.25, 0.5, 1.0)"}, {2, "rgb(64 128 255)"},
        {6, "(64, 128, 255)"},        {7, "hsl(220, 100%, 62.5%)"}};
    for (const auto &[row, text] : typed) {
        // Back to black before each case; otherwise a text that was refused would still find
        // #4080ff left by the round before and pass.
        type(0, QStringLiteral("#000000"));
        type(row, QString::fromLatin1(text));
        EXPECT_EQ(value(8), QStringLiteral("#4080ff")) << "row " << row << ": " << text;
    }
}

TEST_F(CodeTableTest, NewImageKeepsTheTable)
{
    mouse::press(window.picker, at(0.25, 0.5));
    // A null image takes the picked pixel away, but the colour already picked stays in the table.
    window.picker->setImage(QImage());
    EXPECT_EQ(value(8), QStringLiteral("#1a2b3c"));
}

// A row of the code table is a form: selecting it chooses that form in
// "Copy as", so Copy takes what the user selected, and the other way round.
TEST_F(CodeTableTest, TheSelectedRowIsWhatCopyTakes)
{
    // selectedRows() lists a row when its whole width is selected, with one index per row, so the
    // result also shows that rows are selected as a whole and one at a time.
    const auto selectedRows = [this] {
        QList<int> rows;
        for (const QModelIndex &index : window.codeView->selectionModel()->selectedRows())
            rows << index.row();
        return rows;
    };
    EXPECT_EQ(selectedRows(), QList<int>{0}) << "the first entry's row at the start";
    const QModelIndex language = window.codeModel()->index(4, 0);
    // The click goes to the viewport because visualRect() is given in viewport coordinates and the
    // viewport receives the view's mouse events.
    mouse::press(window.codeView->viewport(), window.codeView->visualRect(language).center());
    mouse::release(window.codeView->viewport(), window.codeView->visualRect(language).center());
    EXPECT_EQ(window.copyComboBox->currentIndex(), 4);
    window.actionCopy->trigger();
    // Nothing has been picked yet, so the copy is the initial black, in the form of row 4.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[0, 0, 0]"));

    window.copyComboBox->setCurrentIndex(8);
    EXPECT_EQ(selectedRows(), QList<int>{8});
    // A pick resets the table; the chosen form stays selected.
    mouse::press(window.picker, at(0.75, 0.5));
    EXPECT_EQ(selectedRows(), QList<int>{8});
    // Map entries follow the code forms in the list, so an index of CodeFormEntries or more has no
    // row and the selection has to be cleared. Going back to entry 2 below must select a row again
    // from that empty state.
    window.copyComboBox->setCurrentIndex(quillet::ClipboardCommands::CodeFormEntries + 2);
    EXPECT_TRUE(selectedRows().isEmpty()) << "a colour map is no row";
    window.copyComboBox->setCurrentIndex(2);
    EXPECT_EQ(selectedRows(), QList<int>{2});
}

// The editor starts from the row's text; handed back unchanged it leaves
// the colour exactly as it was, even where two decimals would read as a
// neighbour (#01c1da shows as vec3(0.00, 0.76, 0.85), which reads #00c2d9).
TEST_F(CodeTableTest, AnEditorClosedUnchangedChangesNothing)
{
    // One pixel of one colour, so a pick anywhere in the picture gives #01c1da.
    QImage cyan(1, 1, QImage::Format_RGB32);
    cyan.setPixelColor(0, 0, QColor(0x01, 0xc1, 0xda));
    window.picker->setImage(cyan);
    mouse::press(window.picker, at(0.5, 0.5));
    mouse::release(window.picker, at(0.5, 0.5));
    // The second round runs on the state the first left behind, so a drift caused by the first
    // closing would show there as well.
    for (const bool byKey : {false, true}) {
        QLineEdit *editor = openEditor(0, byKey);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("vec3(0.00, 0.76, 0.85)"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view disposes of a closed editor with deleteLater(), and processEvents() alone does
        // not carry out such deletions here. Sending the DeferredDelete events explicitly removes
        // the old editor before the next one is opened and looked up.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Compared at 16 bits a channel, which also catches a change too small to show in the hex
        // row: 0.76 read back would give 193.8 instead of 193.
        EXPECT_EQ(window.codeModel()->color().rgba64(), QColor(0x01, 0xc1, 0xda).rgba64());
        EXPECT_EQ(value(8), QStringLiteral("#01c1da"));
    }
    // Return on any cell of a row edits the row's colour.
    window.codeView->setCurrentIndex(window.codeModel()->index(3, 0));
    QTest::keyClick(window.codeView, Qt::Key_Return);
    // An item view creates its editors inside the viewport; findChild() searches the whole tree
    // below the view and so reaches it there.
    QLineEdit *editor = window.codeView->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "Return opens the editor";
    // The current cell was in column 0, yet the editor holds the row's colour text and not the
    // text of that cell.
    EXPECT_EQ(editor->text(), value(3));
    EXPECT_TRUE(window.codeView->toolTip().contains(QStringLiteral("F2")));
}

// View > Decimals: the fraction forms and Copy at 2 to 5 decimals, one at
// a time; three carry every 8-bit colour through its text and back.
TEST_F(CodeTableTest, DecimalsSetThePrecisionOfEveryFractionForm)
{
    QImage cyan(1, 1, QImage::Format_RGB32);
    cyan.setPixelColor(0, 0, QColor(0x01, 0xc1, 0xda));
    window.picker->setImage(cyan);
    mouse::press(window.picker, at(0.5, 0.5));
    EXPECT_TRUE(window.actionDecimals2->isChecked()) << "two by default, as before";
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.00, 0.76, 0.85)"));
    window.actionDecimals3->trigger();
    // The choices exclude each other: choosing three must uncheck two.
    EXPECT_FALSE(window.actionDecimals2->isChecked());
    // 1/255 = 0.00392, 193/255 = 0.75686 and 218/255 = 0.85490, here rounded to three decimals.
    // The byte form of row 4 has no fraction and stays the same.
    EXPECT_EQ(value(0), QStringLiteral("vec3(0.004, 0.757, 0.855)"));
    EXPECT_EQ(value(7), QStringLiteral("{0.004, 0.757, 0.855}"));
    EXPECT_EQ(value(4), QStringLiteral("[1, 193, 218]"));
    window.copyComboBox->setCurrentIndex(5);
    window.actionCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("[0.004, 0.757, 0.855]"));
    // Typed back, the text is the same colour.
    type(2, value(2));
    // At three decimals the rounding error is at most 0.0005 * 255 = 0.13 of a byte step, below
    // the half step that would change the byte: 0.757 * 255 = 193.04 reads as 193 again. At two
    // decimals it can reach 1.28 steps.
    EXPECT_EQ(value(8), QStringLiteral("#01c1da"));
    window.actionDecimals5->trigger();
    EXPECT_EQ(value(1), QStringLiteral("vec4(0.00392, 0.75686, 0.85490, 1.)"));
    EXPECT_EQ(window.menuDecimals->actions().size(), 4);
    EXPECT_TRUE(window.menuView->actions().contains(window.menuDecimals->menuAction()));
}

// What Copy puts on the clipboard, entry by entry.
struct CopyCase {
    // The index in "Copy as": 0 to 8 are the code table's forms, from 9 on come the colour maps.
    int entry;
    // Colour-map entries only.
    const char *weightName = nullptr;
    // Joined after weightName in the function's name, as in cmap_RGBOklab_. Both stay null for the
    // code forms, whose branch of the test returns before reading them.
    const char *mixName = nullptr;
    GradientWeight weight = GradientWeight::Unweighted;
    GradientMix mix = GradientMix::RGB;
};

// Takes the gradient fixture, since the map entries depend on the edited gradient, and adds the
// case as the parameter.
class CopyEntries : public GradientEditorInWindowTest, public ::testing::WithParamInterface<CopyCase>
{
protected:
    // Chooses the entry again on each call, so a row selected by typing in between cannot decide
    // what is copied.
    QString copied(int entry)
    {
        window.copyComboBox->setCurrentIndex(entry);
        window.actionCopy->trigger();
        return QGuiApplication::clipboard()->text();
    }

    // The function without its random slug.
    static QString withoutSlug(QString function)
    {
        // The slug is exactly 22 characters and stands right before the parenthesis. That fixed
        // length finds its start even where it contains underscores itself: "vec3 cmap_RGBOklab_"
        // plus 22 characters and "(" becomes "vec3 cmap_RGBOklab_SLUG(". A text that does not
        // match comes back unchanged.
        return function.replace(QRegularExpression(QStringLiteral("^(vec3 cmap_\\w+?_)[A-Za-z0-9_]{22}\\(")),
                                QStringLiteral("\\1SLUG("));
    }
};

TEST_P(CopyEntries, CopiesItsTarget)
{
    const CopyCase c = GetParam();
    // Code forms are compared as whole texts, because the same colour gives the same text; maps
    // carry a random part and are compared without it further down.
    if (c.entry < 9) {
        const Representation form = CodeModel::RowMetadata[std::size_t(c.entry)].representation;
        EXPECT_EQ(copied(c.entry), formatRepresentation(form, QColor(0, 0, 0))) << "black before any pick";
        mouse::press(window.picker, at(0.75, 0.5));
        mouse::release(window.picker, at(0.75, 0.5));
        const QString text = copied(c.entry);
        EXPECT_EQ(text, formatRepresentation(form, QColor(0xc0, 0xff, 0xee)));
        // Said where the position display cannot overwrite it.
        EXPECT_EQ(window.noticeLabel()->text(),
                  QStringLiteral("Copied %1: %2").arg(window.copyComboBox->itemText(c.entry), text));
        type(4, QStringLiteral("[18, 52, 86]"));
        EXPECT_EQ(copied(c.entry), formatRepresentation(form, QColor(18, 52, 86))) << "a typed colour";
        return;
    }
    // Two copies with nothing changed between them: they may differ in the slug and nowhere else.
    const QString first = copied(c.entry);
    const QString second = copied(c.entry);
    const QString name = QStringLiteral("vec3 cmap_%1%2_").arg(QString::fromLatin1(c.weightName), QString::fromLatin1(c.mixName));
    EXPECT_TRUE(first.startsWith(name)) << first.toStdString();
    EXPECT_NE(first, second) << "a new slug every time";
    EXPECT_EQ(withoutSlug(first), withoutSlug(second)) << "and nothing else new";
    EXPECT_EQ(withoutSlug(first), withoutSlug(DefaultGradient.buildColorMap(c.weight, c.mix)));
    // The name lies between the first space and the parenthesis: section() takes "cmap_...(float"
    // out of "vec3 cmap_...(float t)" and then cuts it at the bracket. It is read from the second
    // copy, since the notice tells of the latest one.
    EXPECT_EQ(window.noticeLabel()->text(),
              QStringLiteral("Copied %1 as %2")
                  .arg(window.copyComboBox->itemText(c.entry), second.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('('), 0, 0)));

    mouse::press(window.picker, at(0.75, 0.5));
    mouse::release(window.picker, at(0.75, 0.5));
    // The pick before gives the double click a colour to put into the stop.
    doubleClickStop(2);
    const ColorGradient edited = model().gradient();
    const QString after = copied(c.entry);
    EXPECT_EQ(withoutSlug(after), withoutSlug(edited.buildColorMap(c.weight, c.mix))) << "the edited gradient, fitted afresh";
    // Shows that the edit reached the map. Without this, a double click that did nothing would
    // pass the comparison above, as both sides would then come from the same old gradient.
    EXPECT_NE(withoutSlug(after), withoutSlug(first));
}

// The map entries run through the three weights, and for each weight through Oklab and then RGB
// mix. Entry 12 is 9 + 2 * 1 + 1: the second weight, RGB, with the second mix. A change of order
// in the list has to be followed here.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyEntries,
    ::testing::Values(CopyCase{0}, CopyCase{1}, CopyCase{2}, CopyCase{3}, CopyCase{4}, CopyCase{5}, CopyCase{6},
                      CopyCase{7}, CopyCase{8},
                      CopyCase{9, "Unweighted", "Oklab", GradientWeight::Unweighted, GradientMix::Oklab},
                      CopyCase{10, "Unweighted", "RGB", GradientWeight::Unweighted, GradientMix::RGB},
                      CopyCase{11, "RGB", "Oklab", GradientWeight::RGB, GradientMix::Oklab},
                      CopyCase{12, "RGB", "RGB", GradientWeight::RGB, GradientMix::RGB},
                      CopyCase{13, "Oklab", "Oklab", GradientWeight::Oklab, GradientMix::Oklab},
                      CopyCase{14, "Oklab", "RGB", GradientWeight::Oklab, GradientMix::RGB}));

// View > Map Language: the map entries of "Copy as", Edit > Copy and the
// band menu write colour maps in the chosen language, each compiled or run
// by the language's own tool; the choice lasts.
TEST_F(GradientEditorInWindowTest, ColourMapsInEveryLanguage)
{
    QTemporaryDir folder;
    // Runs a tool to its end, waiting up to two minutes, and returns its standard output. The
    // checks are EXPECT and not ASSERT because an ASSERT can stand only in a function that returns
    // nothing.
    const auto runs = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    };
    // Returns the path after the file has been closed, so the tool that opens it next finds the
    // full text.
    const auto written = [&](const QString &name, const QString &text) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    };
    struct Language {
        QAction *action;
        const char *name;
    };
    // Python comes last, so it is the choice a second window must start with at the end of the
    // test.
    const Language languages[] = {{window.actionMapLanguageHlsl, "HLSL"}, {window.actionMapLanguageWgsl, "WGSL"},
                                  {window.actionMapLanguageC, "C"}, {window.actionMapLanguagePython, "Python"}};
    // Finds the generated function by the start of its name and the parenthesis right after it.
    // This works in each language, whatever keyword or return type stands in front; the first
    // match is taken.
    static const QRegularExpression functionName(QStringLiteral("\\b((?:cmap|gradient)\\w*)\\("));
    for (const Language &language : languages) {
        language.action->trigger();
        EXPECT_TRUE(window.copyComboBox->itemText(9).startsWith(QString::fromLatin1(language.name) + QStringLiteral(" colour map: ")))
            << window.copyComboBox->itemText(9).toStdString();
        // Three texts per language: the polynomial map through Copy, then the cyclic and the exact
        // form straight from the command object.
        QStringList texts;
        window.copyComboBox->setCurrentIndex(9);
        window.actionCopy->trigger();
        texts << QGuiApplication::clipboard()->text();
        for (const quillet::MapForm form : {quillet::MapForm::Cyclic, quillet::MapForm::Exact}) {
            window.clipboardCommands()->copyMap(GradientWeight::RGB, GradientMix::Oklab, form);
            texts << QGuiApplication::clipboard()->text();
        }
        for (const QString &text : texts) {
            // The name carries a random part, so it is read out of the text and used below to call
            // the function. An empty name would make those calls meaningless, hence the ASSERT.
            const QString name = functionName.match(text).captured(1);
            ASSERT_FALSE(name.isEmpty()) << language.name << ": " << text.toStdString();
            // The preamble's blank lines as the language writes them: one
            // after C's #include, two after Python's import, never three.
            EXPECT_FALSE(text.contains(QStringLiteral("\n\n\n\n"))) << language.name << ": " << text.toStdString();
            for (const QString &line : text.split(u'\n'))
                EXPECT_TRUE(line.isEmpty() || !line.trimmed().isEmpty()) << language.name << ": a line of spaces alone";
            // Leaves out the external tools but not the checks on the text above, which have run
            // by now.
            if (externalToolsSkipped())
                continue;
            const QString kind = QString::fromLatin1(language.name);
            if (kind == QLatin1String("HLSL")) {
                // The copied text is a function alone, so an entry point that calls it by name is
                // added before validation.
                expectValidHlslPixelShader((text + QStringLiteral("\nfloat4 main(float4 position : SV_Position) : SV_Target "
                                                                  "{ return float4(%1(position.x), 1.0); }\n")
                                                       .arg(name))
                                               .toUtf8());
            } else if (kind == QLatin1String("WGSL")) {
                // The script prints the functions it finds in the module, one name to a line, and
                // the copied one must be among them.
                const QByteArray names = runs(QStringLiteral("node"), {QStringLiteral(QUILLET_TEST_SOURCE_DIR "/wgsl_functions.mjs"),
                                                                       QStringLiteral(QUILLET_WGSL_REFLECT),
                                                                       written(QStringLiteral("map.wgsl"), text)});
                EXPECT_TRUE(QString::fromUtf8(names).split(u'\n').contains(name)) << names.toStdString();
            } else if (kind == QLatin1String("C")) {
                // Parses and checks without writing an object file; with -Werror a mere warning
                // already gives the exit code that fails runs().
                runs(QStringLiteral("gcc"), {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Werror"),
                                             QStringLiteral("-fsyntax-only"), written(QStringLiteral("map.c"), text)});
            } else {
                // Executes the text in an empty namespace, looks the function up by name there and
                // calls it at 0.25. So the text must bring its own import, and the result must
                // have a length.
                const QByteArray out = runs(QStringLiteral("/usr/bin/python3"),
                                            {QStringLiteral("-c"), QStringLiteral("import sys\nns = {}\nexec(open(sys.argv[1]).read(), ns)\n"
                                                                                  "print(len(ns[sys.argv[2]](0.25)))"),
                                             written(QStringLiteral("map.py"), text), name});
                EXPECT_EQ(out.trimmed(), "3") << "three channels";
            }
        }
    }
    // Created while the first window still exists, so the choice must have been stored when it was
    // made and not when a window closes.
    MainWindow again;
    EXPECT_TRUE(again.actionMapLanguagePython->isChecked()) << "the choice lasts";
    EXPECT_TRUE(again.copyComboBox->itemText(9).startsWith(QStringLiteral("Python colour map: ")));
    // Renames the entries at once and leaves GLSL as the last language chosen.
    again.actionMapLanguageGlsl->trigger();
    EXPECT_TRUE(again.copyComboBox->itemText(9).startsWith(QStringLiteral("GLSL colour map: ")));
}

// The preview's context menu copies the band's map in each form.
TEST_F(GradientEditorInWindowTest, TheBandMenuCopiesEachForm)
{
    GradientPreview &preview = *window.gradientEditor->gradientPreview;
    // The fifth band: Oklab-spaced stops, RGB mix.
    std::unique_ptr<QMenu> menu(preview.bandMenu(4));
    // The menu owns its actions, so these pointers hold as long as the unique_ptr above keeps the
    // menu.
    QList<QAction *> actions = menu->actions();
    // The name, the four forms, then Show Diagnostics after a separator.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_EQ(actions[6]->text(), QStringLiteral("Show Diagnostics"));
    // The band's name first, as "Copy as" names it.
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Oklab-spaced stops, RGB mix"));
    // Band and entry numbers are not the same: band 4 belongs to the map entry at offset 5.
    EXPECT_TRUE(window.copyComboBox->itemText(quillet::ClipboardCommands::CodeFormEntries + 5).endsWith(actions[0]->text()));
    // Without the title the first four actions line up with the four rows of the table below, and
    // actions[0] is the polynomial map from here on.
    actions.removeFirst();
    const struct {
        const char *text;
        const char *start;
        const char *form;
    } forms[] = {
        {"Copy Polynomial Map", "vec3 cmap_OklabRGB_", "polynomial map"},
        {"Copy Cyclic Map", "vec3 cmap_cyclic_OklabRGB_", "cyclic map"},
        {"Copy Exact Gradient", "vec3 gradient_OklabRGB_", "exact gradient"},
        {"Copy Cosine Palette", "vec3 cmap_cosine_OklabRGB_", "cosine palette"},
    };
    QStringList names;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(actions[k]->text(), QString::fromLatin1(forms[k].text));
        actions[k]->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(copied.startsWith(QString::fromLatin1(forms[k].start))) << copied.toStdString();
        const QString name = copied.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('('), 0, 0);
        names << name;
        EXPECT_EQ(window.noticeLabel()->text(),
                  QStringLiteral("Copied the %1 of Oklab-spaced stops, RGB mix as %2").arg(QLatin1String(forms[k].form), name));
        // The map is a lone function, so it gets a version line before it and a main() that calls
        // it by its copied name after it.
        expectValidFragmentShader(QStringLiteral("#version 120\n%1void main() { gl_FragColor = vec4(%2(0.3), 1.0); }\n")
                                      .arg(copied, name)
                                      .toUtf8());
    }
    // A set drops duplicates, so a size of four means that no two forms share a name.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 4);
    // "Copy as" offers the same cosine palette after all its other entries.
    const QString cosine = QGuiApplication::clipboard()->text();
    // The cosine entries come in the same order as the map entries, so the offset is 5 here too,
    // and this one closes the list.
    const int cosineEntry = quillet::ClipboardCommands::firstCosineEntry() + 5;
    EXPECT_EQ(cosineEntry, window.copyComboBox->count() - 1);
    EXPECT_EQ(window.copyComboBox->itemText(cosineEntry), QStringLiteral("GLSL cosine palette: Oklab-spaced stops, RGB mix"));
    window.copyComboBox->setCurrentIndex(cosineEntry);
    window.actionCopy->trigger();
    // Drops the first line. It holds the function's name with its random part, which differs
    // between two copies of the same palette.
    const auto body = [](const QString &text) { return text.section(QLatin1Char('\n'), 1); };
    EXPECT_EQ(body(QGuiApplication::clipboard()->text()), body(cosine));
    EXPECT_TRUE(cosine.contains(QStringLiteral("return a + b * cos(6.28318530718 * (c * t + d));")));
    // The polynomial is what Copy writes for that entry, but for the suffix.
    const QString polynomial = QGuiApplication::clipboard()->text();
    actions[0]->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    window.copyComboBox->setCurrentIndex(quillet::ClipboardCommands::CodeFormEntries + 5);
    window.actionCopy->trigger();
    const QString fromCopy = QGuiApplication::clipboard()->text();
    const auto withoutName = [](QString text) { return text.section(QLatin1Char('\n'), 1); };
    EXPECT_EQ(withoutName(copied), withoutName(fromCopy));
    EXPECT_NE(polynomial, copied);
}

TEST_F(CodeTableTest, CopyWithNoEntryLeavesTheClipboard)
{
    // A known text to begin with; otherwise whatever an earlier test had copied would be compared.
    QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
    // An index of -1 means no current entry in a combo box. copy() is then called directly, so the
    // check does not hang on whether the menu action is enabled.
    window.copyComboBox->setCurrentIndex(-1);
    window.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
}

} // namespace
