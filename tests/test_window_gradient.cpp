/*
 * Drives a whole main window by pointer, keys and menu actions and checks that a gradient's stops,
 * positions, blend and drawings change as they should and can be undone. A test typically presses
 * on the picker to set the current colour, edits a stop through the table, the strip or an action,
 * then compares the document, the table model, the preview and the status bar. Steps share the
 * fixture's state, such as the file dialog's answer and the reply to the unsaved-work question, so
 * these are set before the step that uses them. Comparisons with the default gradient or with
 * copies taken earlier are mostly exact, so an undo that came merely close would fail.
 */
#include "windowfixture.h"

#include "gui/gradient/gradientstrip.h"
#include "core/colormath/srgbcurve.h"
#include "gui/window/statusbar.h"
#include "gui/gradient/diagnosticspanel.h"
#include "app/settings.h"

#include <QComboBox>
#include <QDoubleSpinBox>

namespace {

// With nothing picked yet the current colour is black, so a double-click still has a defined
// result. The stored value and the colour the table shows are checked separately, since one could
// change without the other.
TEST_F(GradientEditorInWindowTest, BeforeAnyPickAStopBecomesBlack)
{
    doubleClickStop(3);
    EXPECT_EQ(stop(3), glm::vec3(0, 0, 0));
    EXPECT_EQ(stopShown(3), QColor(0, 0, 0));
}

// One edit has to reach the table, the editor's own gradient, the computed weights, the colour
// maps and the preview; the checks walk along that chain in this order.
TEST_F(GradientEditorInWindowTest, AStopTakesThePickedColourAndEverythingFollows)
{
    // This point lies on the part of the fixture's picture coloured #c0ffee, the value the stop is
    // expected to show below.
    mouse::press(window.picker, at(0.75, 0.5));
    mouse::release(window.picker, at(0.75, 0.5));
    // Held by value, so the edit cannot change what the new weights are compared with.
    const auto rgbBefore = model().rgbWeights();
    doubleClickStop(6, 2);

    EXPECT_EQ(stopShown(6), QColor(0xc0, 0xff, 0xee));
    // A neighbour far from the edited stop must keep its default colour, while the weights, which
    // depend on the colours, must move.
    EXPECT_EQ(stop(0), DefaultGradient._colors[0]._color);
    EXPECT_NE(model().rgbWeights(), rgbBefore);
    // The cell is compared with weights computed afresh from the model's gradient, so a table
    // still showing the old numbers would fail here.
    EXPECT_EQ(model().index(4, 2).data().toDouble(), model().gradient().determineWeights(GradientWeight::RGB)[4]);

    // The editor keeps a gradient of its own beside the model's, and both have to hold the same
    // eight colours.
    GradientEditor &editor = *window.gradientEditor;
    ASSERT_EQ(editor.gradient()._colors.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(editor.gradient()._colors[k]._color, model().gradient()._colors[k]._color) << k;
    // Three comparisons are needed: editor against model, editor against maps computed from the
    // gradient, and editor against the default maps. The last one rules out that they agree merely
    // because nothing was updated.
    EXPECT_TRUE(editor.allColorMaps() == model().allColorMaps());
    EXPECT_TRUE(editor.allColorMaps() == model().gradient().allColorMaps());
    EXPECT_FALSE(editor.allColorMaps() == DefaultGradient.allColorMaps());
    // The preview was handed the new maps and draws them at its next paint.
    EXPECT_TRUE(editor.gradientPreview->colorMaps() == model().allColorMaps());
    // The pending reload must be seen before the frame is grabbed, because the grab paints and so
    // carries out the rebuild.
    EXPECT_TRUE(editor.gradientPreview->reload());
    // The counter is read just before the paint, so the check below demands exactly one rebuild
    // for the change: none would leave old maps on show, and two would be wasted work.
    const int builds = editor.gradientPreview->builds();
    editor.gradientPreview->grabFramebuffer();
    EXPECT_EQ(editor.gradientPreview->builds(), builds + 1);
}

// What the swatch shows is what a stop takes: a typed colour too, until
// the next pick.
TEST_F(GradientEditorInWindowTest, ATypedColourIsWhatAStopTakes)
{
    // The left part of the picture is #1a2b3c. Picking it first gives the typed colour something
    // to replace, and the same press later must take over from the typed colour again.
    mouse::press(window.picker, at(0.25, 0.5));
    mouse::release(window.picker, at(0.25, 0.5));
    ::testing::internal::CaptureStderr();
    // Capturing has to start before the text is typed, because the message looked for below would
    // be written while the Return key is handled.
    type(0, QStringLiteral("vec3(1.0, 0.0, 1.0)"));
    ASSERT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#ff00ff"));
    // The stop must take the typed magenta, 1.0, 0.0, 1.0 becoming ff, 00, ff, and not the #1a2b3c
    // picked before it.
    doubleClickStop(1, 3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("editing failed"), std::string::npos) << "the Return that closes an editor opens none: " << err;
    EXPECT_EQ(stopShown(1), QColor(0xff, 0x00, 0xff));
    mouse::press(window.picker, at(0.25, 0.5));
    mouse::release(window.picker, at(0.25, 0.5));
    doubleClickStop(2, 3);
    EXPECT_EQ(stopShown(2), QColor(0x1a, 0x2b, 0x3c));
}

// A double-click sends several mouse events, yet it must leave a single command on the stack, so
// that one Undo gives back the old stop and one Redo the new one.
TEST_F(GradientDocumentInWindowTest, ADoubleClickIsOneUndoableChange)
{
    const auto start = stops();
    pick(0.75);
    doubleClickStop(3);
    EXPECT_EQ(stopShown(3), QColor(0xc0, 0xff, 0xee));
    EXPECT_EQ(window.undoStack()->count(), 1);
    EXPECT_TRUE(window.actionUndo->isEnabled());
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Replace Stop 3"));
    EXPECT_FALSE(window.actionRedo->isEnabled());
    window.actionUndo->trigger();
    EXPECT_EQ(stops(), start);
    expectEverywhere();
    EXPECT_TRUE(window.gradientEditor->allColorMaps() == DefaultGradient.allColorMaps()) << "the built-in maps to the bit";
    EXPECT_EQ(window.actionRedo->text(), QStringLiteral("Redo Replace Stop 3"));
    window.actionRedo->trigger();
    EXPECT_EQ(stopShown(3), QColor(0xc0, 0xff, 0xee));
    expectEverywhere();
}

// Follows the eight default stops through the stop actions and the table's keys. Two inserts make
// ten rows, two moves keep ten, and two deletions bring them back to eight.
TEST_F(GradientDocumentInWindowTest, TheStopCommandsActOnTheCurrentRow)
{
    pick(0.25);
    setCurrentStop(2);
    // The picked colour goes in at row 2 and pushes the old stop 2 to row 3. The current row stays
    // 2, so the new stop is now the current one and the next command acts on it.
    window.actionInsertStopBefore->trigger();
    ASSERT_EQ(model().rowCount(), 9);
    EXPECT_EQ(stopShown(2), QColor(0x1a, 0x2b, 0x3c)) << "the picked colour, before the current stop";
    EXPECT_EQ(window.gradientEditor->tableView->currentIndex().row(), 2);
    expectEverywhere();
    window.actionInsertStopAfter->trigger();
    EXPECT_EQ(model().rowCount(), 10);
    EXPECT_EQ(stopShown(3), QColor(0x1a, 0x2b, 0x3c));
    // After both inserts the rows read 0, 1, picked, picked, old 2, so row 4 holds the default's
    // stop 2. Following its colour shows where the moves take it, and the current row must travel
    // with it.
    const QColor third = stopShown(4);
    setCurrentStop(4);
    window.actionMoveStopUp->trigger();
    EXPECT_EQ(stopShown(3), third);
    EXPECT_EQ(window.gradientEditor->tableView->currentIndex().row(), 3);
    window.actionMoveStopDown->trigger();
    EXPECT_EQ(stopShown(4), third);
    window.actionDeleteStop->trigger();
    EXPECT_EQ(model().rowCount(), 9);
    expectEverywhere();
    const auto before = stops();
    window.actionReverseStops->trigger();
    const auto reversed = stops();
    // Reversing leaves stop 0 in place and turns round the rest. With nine stops, row 1 takes the
    // old row 8 and row 8 the old row 1, which is what the index size minus k says; k starts at 1
    // because row 0 would read past the end.
    EXPECT_EQ(reversed[0], before[0]);
    for (std::size_t k = 1; k < before.size(); ++k)
        EXPECT_EQ(reversed[k], before[before.size() - k]);
    expectEverywhere();
    // The keys in the table.
    QTableView *table = window.gradientEditor->tableView;
    // The keys act through the table, so it needs the focus and a current row before they are
    // sent.
    table->setFocus();
    setCurrentStop(1);
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_EQ(model().rowCount(), 8);
    // Control with Down moves the stop itself, not just the selection, and so it adds a command.
    // Ending on row 2 shows that the deletion had left row 1 current.
    QTest::keyClick(table, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(table->currentIndex().row(), 2);
    // Eight commands: two inserts, a move up, a move down, a deletion, the reversal, the Delete
    // key and the move by key. A command that pushed twice or not at all would show here.
    EXPECT_EQ(window.undoStack()->count(), 8);
    // Undoing the whole mixed sequence must give back the default maps exactly, so no command may
    // leave a trace of its own.
    while (window.undoStack()->canUndo())
        window.actionUndo->trigger();
    EXPECT_TRUE(window.gradientEditor->allColorMaps() == DefaultGradient.allColorMaps());
}

// The stop actions are enabled by the current row and the number of stops: the ends of the table
// limit the moves, and 2 and 32 stops limit deleting and inserting.
TEST_F(GradientDocumentInWindowTest, TheCommandsKnowTheirLimits)
{
    setCurrentStop(0);
    EXPECT_FALSE(window.actionMoveStopUp->isEnabled()) << "the first row moves no higher";
    EXPECT_TRUE(window.actionMoveStopDown->isEnabled());
    setCurrentStop(7);
    EXPECT_FALSE(window.actionMoveStopDown->isEnabled());
    // Row 0 is made current again on each pass, so the deletion does not depend on where the last
    // one left the current row. Six passes take eight stops down to two.
    while (model().rowCount() > 2) {
        setCurrentStop(0);
        window.actionDeleteStop->trigger();
    }
    setCurrentStop(0);
    EXPECT_FALSE(window.actionDeleteStop->isEnabled()) << "two stops at least";
    // Thirty inserts take two stops to 32, at which both insert actions must go grey together.
    while (model().rowCount() < 32)
        window.actionInsertStopAfter->trigger();
    EXPECT_FALSE(window.actionInsertStopBefore->isEnabled()) << "32 at most";
    EXPECT_FALSE(window.actionInsertStopAfter->isEnabled());
    expectEverywhere();
}

// The title gains a gradient name when the document is changed or has a file, and drops it again
// when undo returns it to the untouched start.
TEST_F(GradientDocumentInWindowTest, TheTitleNamesTheGradientOnceItMatters)
{
    const QString start = window.windowTitle();
    EXPECT_EQ(start, QStringLiteral("Quillet by Brannock")) << "as before while nothing changed";
    doubleClickStop(1);
    // The [*] is Qt's placeholder: the window shows it as an asterisk while modified and hides it
    // otherwise, but windowTitle() returns it as written. That is why the same mark stands in the
    // title after saving, when the window is no longer modified.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock \u2014 Untitled gradient[*]"));
    EXPECT_TRUE(window.isWindowModified());
    window.actionUndo->trigger();
    EXPECT_EQ(window.windowTitle(), start);
    EXPECT_FALSE(window.isWindowModified());
    doubleClickStop(1);
    // Saving names the gradient after its file and clears the modified mark without undoing the
    // edit.
    ASSERT_TRUE(window.gradientFiles()->saveGradient(files.filePath(QStringLiteral("sunset.qgrad"))));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock \u2014 sunset.qgrad[*]"));
    EXPECT_FALSE(window.isWindowModified());
    const QString image = files.filePath(QStringLiteral("sky.png"));
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(image));
    ASSERT_TRUE(window.openImage(image));
    // An opened image adds its full path after the program's name, while the gradient keeps its
    // short file name at the end; neither may push the other out.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock - %1 \u2014 sunset.qgrad[*]").arg(image));
}

// Gradient > Blend Space and Gradient > Hue: each change one undoable
// command, and the table, the preview, its tooltips, the status bar and the
// title follow it; a saved file keeps it.
TEST_F(GradientDocumentInWindowTest, TheBlendIsPartOfTheGradient)
{
    using quillet::BlendSpace;
    using quillet::HuePath;
    quillet::GradientDocument &document = *window.gradientDocument();
    GradientPreview &preview = *window.gradientEditor->gradientPreview;
    QLabel *label = window.statusBarParts()->blendLabel();
    // The starting blend mixes the stored values with no hue path, and the status bar stays silent
    // about it: the label appears when the blend is something else.
    EXPECT_TRUE(window.actionSpaceStored->isChecked());
    EXPECT_TRUE(window.actionHueNone->isChecked());
    EXPECT_TRUE(label->isHidden());
    // These copies are what the weights and maps must equal again at the end, after a save, a
    // reopening and several undos.
    const std::vector<double> storedWeights = model().oklabWeights();
    const std::vector<ColorMap> storedMaps = preview.colorMaps();

    window.actionSpaceLinear->trigger();
    EXPECT_EQ(document.blend(), (quillet::Blend{BlendSpace::Linear, HuePath::None}));
    EXPECT_TRUE(window.actionSpaceLinear->isChecked());
    EXPECT_FALSE(window.actionSpaceStored->isChecked());
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("Untitled gradient[*]")));
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("Blend: linear light"));
    EXPECT_EQ(model().gradient().blend().space, BlendSpace::Linear);
    EXPECT_NE(model().oklabWeights(), storedWeights);
    // The expected weights come from a new gradient built from the document's stops and blend, so
    // a model that ignored the blend or kept old weights would differ. The preview's maps are
    // checked the same way below.
    EXPECT_EQ(model().oklabWeights(), ColorGradient(document.stops(), document.blend()).determineWeights(GradientWeight::Oklab));
    EXPECT_TRUE(model().headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString().contains(QStringLiteral("true Oklab")));
    EXPECT_EQ(preview.colorMaps(), ColorGradient(document.stops(), document.blend()).allColorMaps());
    EXPECT_NE(preview.colorMaps(), storedMaps);
    EXPECT_TRUE(preview.bandSummary(5).endsWith(QStringLiteral("\nBlended in linear light")));

    // The hue path is set on top of the linear space and must not reset it, so the label and the
    // tooltip name both.
    window.actionHueLonger->trigger();
    EXPECT_EQ(document.blend().hue, HuePath::Longer);
    EXPECT_EQ(label->text(), QStringLiteral("Blend: linear light, OKLCH longer hue"));
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Hue Path: longer"));
    EXPECT_TRUE(preview.bandSummary(5).endsWith(QStringLiteral("\nBlended in linear light, OKLCH longer hue")));
    EXPECT_TRUE(preview.bandSummary(4).endsWith(QStringLiteral("\nBlended in linear light"))) << "the RGB mix has no hue";
    // Choosing what is already in force pushes nothing: the count stays at 2, one command for the
    // space and one for the hue.
    window.actionHueLonger->trigger();
    EXPECT_EQ(window.undoStack()->count(), 2) << "choosing the blend in force changes nothing";

    // Saved and opened again, the blend is the file's.
    chosenFile = files.filePath(QStringLiteral("blended.qgrad"));
    // Save As takes its path from chosenFile, which stands in for the dialog, so it has to be set
    // first.
    ASSERT_TRUE(window.gradientFiles()->saveGradientFileAs());
    // A new gradient must drop the blend as well as the stops. Otherwise the reopened file could
    // seem to restore a blend that had never gone away.
    window.gradientFiles()->newGradient();
    EXPECT_EQ(document.blend(), quillet::Blend{});
    EXPECT_TRUE(window.actionHueNone->isChecked());
    ASSERT_TRUE(window.gradientFiles()->openGradient(chosenFile));
    EXPECT_EQ(document.blend(), (quillet::Blend{BlendSpace::Linear, HuePath::Longer}));
    EXPECT_TRUE(window.actionHueLonger->isChecked());
    EXPECT_TRUE(window.actionSpaceLinear->isChecked());

    // Undone, everything is as it was.
    window.actionHueNone->trigger();
    // From the file's linear and longer, the two actions lead to linear with no hue path and then
    // to stored with none. Two undos go back the same way to the opened state, which counts as
    // unmodified because that is where the stack started.
    window.actionSpaceStored->trigger();
    window.actionUndo->trigger();
    window.actionUndo->trigger();
    EXPECT_TRUE(window.actionHueLonger->isChecked());
    EXPECT_FALSE(window.isWindowModified());
    window.actionHueNone->trigger();
    window.actionSpaceStored->trigger();
    EXPECT_TRUE(label->isHidden());
    // Exact equality with the copies from the start also covers the trip through the file, since
    // the stops now in use were read back from it.
    EXPECT_EQ(model().oklabWeights(), storedWeights);
    EXPECT_EQ(preview.colorMaps(), storedMaps);
}

// View > Diagnostics and a band's "Show Diagnostics": the panel measures
// the band the preview shows, follows a stop change and its undo, and a
// colour-vision simulation shows on the preview, the stop table and the
// strip, and names the stops that look alike.
TEST_F(GradientDocumentInWindowTest, TheDiagnosticsPanelFollowsTheGradient)
{
    // The panel and its action start hidden and unchecked, so what follows is the effect of the
    // band's menu entry.
    quillet::DiagnosticsPanel *panel = window.gradientEditor->diagnosticsPanel();
    GradientPreview &preview = *window.gradientEditor->gradientPreview;
    EXPECT_FALSE(window.actionDiagnostics->isChecked());
    EXPECT_TRUE(panel->isHidden());
    // The caller owns the menu that bandMenu() returns, so the smart pointer deletes it at the end
    // of the test. Its last entry is the one that opens the panel.
    std::unique_ptr<QMenu> menu(preview.bandMenu(2));
    menu->actions().back()->trigger();
    EXPECT_TRUE(window.actionDiagnostics->isChecked());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(quillet::Settings::diagnostics()) << "remembered";
    // The panel opens on the band whose menu was used, here 2, instead of a fixed first band.
    EXPECT_EQ(panel->bandChoice()->currentIndex(), 2);
    // Recomputes from the document's present gradient on each call, with the RGB weights and RGB
    // mix that belong to band 2. This gives an expected value after each edit that does not come
    // from the panel.
    const auto measured = [&] {
        return quillet::diagnose(window.gradientDocument()->gradient(), GradientWeight::RGB, GradientMix::RGB);
    };
    // A copy, because the panel's own figures are replaced when the stop changes, and the undo is
    // compared with these.
    const quillet::Diagnostics before = panel->diagnostics();
    EXPECT_EQ(before.stepMean, measured().stepMean);
    EXPECT_TRUE(panel->figures()->text().startsWith(QStringLiteral("Lightness ")));
    EXPECT_TRUE(panel->figures()->text().contains(QStringLiteral("\nDeuteranopia (full severity): neighbours at least ")));
    // Either verdict is accepted, because the wording of the line is under test here and not how
    // even the default gradient is.
    EXPECT_TRUE(panel->figures()->text().contains(QRegularExpression(QStringLiteral("CV [0-9.]+ \\((even|uneven: above 0\\.3)\\)"))));
    EXPECT_EQ(panel->strip()->pixmap().size(),
              QSize(quillet::DiagnosticsPanel::StripWidth, quillet::DiagnosticsPanel::StripHeight));

    pick(0.75);
    doubleClickStop(1);
    EXPECT_NE(panel->diagnostics().stepMean, before.stepMean);
    EXPECT_EQ(panel->diagnostics().stepMean, measured().stepMean);
    window.actionUndo->trigger();
    EXPECT_EQ(panel->diagnostics().stepMean, before.stepMean) << "the undo followed";

    // Deuteranopia at full severity, then at half.
    const QColor swatch = model().index(0, 0).data(Qt::BackgroundRole).value<QColor>();
    // The choices stand in the order of the enumeration, so its value serves as the index; index 0
    // is no simulation, used below to switch it off.
    panel->deficiencyChoice()->setCurrentIndex(int(quillet::VisionDeficiency::Deuteranopia));
    ASSERT_NE(preview.simulationLabel(), nullptr);
    EXPECT_FALSE(preview.simulationLabel()->isHidden());
    EXPECT_EQ(preview.simulationLabel()->text(), QStringLiteral("Simulated: deuteranopia 100 %"));
    EXPECT_EQ(preview.simulationType(), quillet::VisionDeficiency::Deuteranopia);
    const glm::vec3 stop = window.gradientDocument()->stops()[0]._color;
    // The simulation can leave 0..1 for some colours, so the expected cell colour is clamped
    // channel by channel. The document's own stop is the input: the simulation alters what is
    // shown, not what is stored.
    const glm::vec3 seen = quillet::simulateDeficiency(stop, quillet::VisionDeficiency::Deuteranopia, 1.0);
    EXPECT_EQ(model().index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor::fromRgbF(std::clamp(seen.x, 0.0f, 1.0f), std::clamp(seen.y, 0.0f, 1.0f), std::clamp(seen.z, 0.0f, 1.0f)));
    EXPECT_TRUE(panel->figures()->text().contains(QStringLiteral("\nSimulated deuteranopia 100 %: ")));
    panel->severityChoice()->setValue(0.5);
    EXPECT_EQ(preview.simulationLabel()->text(), QStringLiteral("Simulated: deuteranopia 50 %"));
    // Switching the simulation off must give the cell back the colour noted before it was switched
    // on, and the label must go.
    panel->deficiencyChoice()->setCurrentIndex(0);
    EXPECT_TRUE(preview.simulationLabel()->isHidden());
    EXPECT_EQ(model().index(0, 0).data(Qt::BackgroundRole).value<QColor>(), swatch);

    // Two stops a protanope cannot tell apart (they differ along the
    // simulation's null direction in linear light) are named.
    ASSERT_TRUE(window.gradientDocument()->replaceStops(
        {Color(0.7343296f, 0.5642836f, 0.5366659f), Color(0.4263341f, 0.6086604f, 0.5376752f), Color(0.1f, 0.2f, 0.9f)},
        QStringLiteral("Import Gradient")));
    // The lines are asked for directly with protanopia at 1.0, so the panel's own choice, now back
    // at none, plays no part. The diagnostics passed in must already be those of the three new
    // stops.
    const QStringList lines = quillet::DiagnosticsPanel::figureLines(
        panel->diagnostics(), QStringLiteral("Polynomial"), {}, window.gradientDocument()->stops(),
        quillet::VisionDeficiency::Protanopia, 1.0);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Simulated protanopia 100 %: stops alike: 0 and 1 (0.00")))
        << lines.last().toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("Protanopia (full severity)")).constFirst().endsWith(
        QStringLiteral("; stops 0 and 1 are hard to tell apart (closer than 0.02)")))
        << "a verdict to act on";
    // Three stops form three pairs, so a single "and" means that one pair was named and the blue
    // was matched with neither of the others.
    EXPECT_EQ(lines.last().count(QStringLiteral(" and ")), 1) << "the blue is like neither";
    // The control case: without a deficiency the closest pair lies more than 0.05 apart, well over
    // the 0.02 that the verdict uses, so it is the simulation that brings the two together.
    EXPECT_GT(quillet::deficiencyFigures(window.gradientDocument()->stops(), quillet::VisionDeficiency::None, 1.0)
                  .allPairsMin.deltaE,
              0.05)
        << "seen with normal vision they differ";
    // The same action closes the panel again, and the remembered setting has to follow it both
    // ways.
    window.actionDiagnostics->trigger();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(quillet::Settings::diagnostics());
}

// Saves a gradient with nine stops and two edited colours, goes back to the default, then reads
// the file. The default in between proves that the stops come from the file and not from what was
// still in memory.
TEST_F(GradientDocumentInWindowTest, SavedAndOpenedTheGradientIsTheSame)
{
    pick(0.75);
    setCurrentStop(4);
    window.actionInsertStopAfter->trigger();
    doubleClickStop(0);
    const auto saved = stops();
    // The name is given without a suffix, so the file must appear as g.qgrad, and that is the name
    // opened later.
    chosenFile = files.filePath(QStringLiteral("g"));
    ASSERT_TRUE(window.gradientFiles()->saveGradientFileAs());
    EXPECT_TRUE(QFile::exists(files.filePath(QStringLiteral("g.qgrad")))) << "the suffix added";
    window.gradientFiles()->newGradient();
    EXPECT_EQ(questions, 0) << "nothing unsaved to ask about";
    EXPECT_EQ(model().rowCount(), 8);
    ASSERT_TRUE(window.gradientFiles()->openGradient(files.filePath(QStringLiteral("g.qgrad"))));
    EXPECT_EQ(stops(), saved);
    // The commands made before belong to another gradient; undoing them on the opened one would
    // apply changes that never happened to it.
    EXPECT_FALSE(window.undoStack()->canUndo()) << "opening starts a fresh stack";
    expectEverywhere();
}

// A failed open or save must leave the stops, the title, the undo stack and the modified mark as
// they were, and say in a message box which file it was and why.
TEST_F(GradientDocumentInWindowTest, ARefusedFileChangesNothingAndSaysWhy)
{
    // One edit first, so that there is a change, a title and an undo step to lose if the refused
    // file were partly applied.
    doubleClickStop(2);
    const auto before = stops();
    const QString title = window.windowTitle();
    // The file reads well apart from holding one stop, below the minimum of two, so the refusal
    // must come from the number of stops and not from the format.
    const QString path = writeFile(QStringLiteral("one.qgrad"), "{\"format\": \"quillet-gradient\", \"version\": 1, \"stops\": [[0, 0, 0]]}");
    EXPECT_FALSE(window.gradientFiles()->openGradient(path));
    EXPECT_EQ(stops(), before);
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_EQ(window.undoStack()->count(), 1);
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("gradientRefusal"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Cannot open gradient one.qgrad: 1 stops"))) << box->text().toStdString();
    box->close();
    // Deferred deletions wait for an event loop, which the test does not run, so they are
    // delivered by hand. The closed box would otherwise still be a child of the window, and the
    // next search by the same name could find it instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An ordinary file takes the name that the save path below uses as a folder. Nothing can be
    // created under it, so the save fails whatever rights the user running the test has.
    QFile notAFolder(files.filePath(QStringLiteral("file")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    EXPECT_FALSE(window.gradientFiles()->saveGradient(files.filePath(QStringLiteral("file/g.qgrad"))));
    // The failed save must not count as saved: the edit is still unsaved work, and the window has
    // to go on saying so.
    EXPECT_TRUE(window.isWindowModified());
    box = window.findChild<QMessageBox *>(QStringLiteral("gradientRefusal"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Cannot save gradient g.qgrad: "))) << box->text().toStdString();
}

// F2 or Return on a stop's row edits its colour as text, in any code
// form; text that does not read is refused with a notice.
TEST_F(GradientDocumentInWindowTest, AStopTakesTypedText)
{
    QTableView *table = window.gradientEditor->tableView;
    table->setFocus();
    setCurrentStop(4);
    // The three forms are not quite the same colour: 0.37 times 255 is 94.35, so the second reads
    // as #5e3dc4 where the others give #5f3dc4. Each pass therefore changes the stop, and the last
    // brings back the hex expected after the loop.
    const char *const texts[] = {"#5f3dc4", "vec3(0.37, 0.24, 0.77)", "[95, 61, 196]"};
    for (const char *text : texts) {
        QTest::keyClick(table, Qt::Key_F2);
        auto *editor = table->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << text;
        // The hex is read from the stop at this moment, so each pass also checks that the colour
        // entered by the pass before has arrived.
        EXPECT_EQ(editor->text(), stopShown(4).name()) << "the editor starts from the stop's hex";
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // Clears away the closed editor, so that the next pass finds the newly opened line edit
        // and not the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Replace Stop 4")) << text;
    }
    EXPECT_EQ(stopShown(4).name(), QStringLiteral("#5f3dc4"));
    const int changes = window.undoStack()->count();
    QTest::keyClick(table, Qt::Key_Return);
    auto *editor = table->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr) << "Return edits too";
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("not a colour"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The refused text must push no command at all, not even one that sets the same colour again;
    // the notice repeats the text so the user sees what was not understood.
    EXPECT_EQ(window.undoStack()->count(), changes) << "refused, the stop unchanged";
    EXPECT_EQ(stopShown(4).name(), QStringLiteral("#5f3dc4"));
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Not a colour in any code form: not a colour"));
}

// A position typed into a stop's position cell pins it there, in every
// spacing, as one named command; a stop pinned before a pinned neighbour
// moves to its place and stays current; an empty text unpins; text that is
// no position is refused with a notice. Undo and redo give back each state.
TEST_F(GradientDocumentInWindowTest, APositionTypedPinsTheStop)
{
    QTableView *table = window.gradientEditor->tableView;
    table->setFocus();
    // Edits one position cell as a user would, from F2 to Return. The ASSERT inside leaves this
    // lambda alone and not the test, so a missing editor is recorded as a failure and the steps
    // after the call still run.
    const auto type = [&](int row, int column, const QString &text) {
        table->setCurrentIndex(model().index(row, column));
        QTest::keyClick(table, Qt::Key_F2);
        auto *editor = table->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Typing an empty string sends no keys, so the selected text has to be deleted explicitly,
        // or the old position would be handed back.
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the editor's text through a posted call, and the
        // typed position reaches the document through another.
        QApplication::processEvents();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto position = [&](int row, int column) { return model().index(row, column).data().toDouble(); };
    const auto colourOf = [&](int row) { return window.gradientDocument()->stops()[std::size_t(row)]._color; };

    type(3, 2, QStringLiteral("25%"));
    EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Pin Stop 3 at 25 %"));
    // The position was typed in column 2, but a pin belongs to the stop and not to one spacing, so
    // columns 1 to 3 must all show 0.25 in bold.
    for (int column = 1; column <= 3; ++column) {
        EXPECT_EQ(position(3, column), 0.25) << column;
        EXPECT_TRUE(model().index(3, column).data(Qt::FontRole).value<QFont>().bold()) << "marked as pinned";
    }
    EXPECT_FALSE(model().index(2, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_LT(position(2, 3), 0.25) << "the stops before it placed between 0 and 0.25";

    // The colour identifies the stop once its row number has changed.
    const glm::vec3 fifth = colourOf(5);
    // Stop 3 is pinned at 0.25, so a stop at 0.1 must come before it. Stop 5 moves to row 3 and
    // the one at 0.25 goes to row 4; move and pin together are one command.
    type(5, 1, QStringLiteral("0.1"));
    EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Pin Stop 5 at 10 % (now Stop 3)"));
    EXPECT_EQ(colourOf(3), fifth);
    EXPECT_EQ(position(3, 1), 0.1);
    EXPECT_EQ(position(4, 1), 0.25);
    EXPECT_EQ(table->currentIndex().row(), 3) << "the stop stays current where it went";

    const int changes = window.undoStack()->count();
    type(4, 3, QStringLiteral("a quarter"));
    EXPECT_EQ(window.undoStack()->count(), changes);
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Not a position from 0 to 1 or 0 % to 100 %: a quarter"));
    type(4, 3, QStringLiteral("150%"));
    EXPECT_EQ(window.undoStack()->count(), changes) << "beyond 100 % is no position";

    // Row 4 now holds the stop pinned at 0.25. Emptying its cell unpins that stop and leaves the
    // pin at 0.1 on row 3 alone.
    type(4, 2, QString());
    EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Unpin Stop 4"));
    EXPECT_FALSE(model().isPinned(4));
    EXPECT_TRUE(model().isPinned(3));

    // Three commands stand on the stack: the pin at 25 %, the pin that moved a stop, and the
    // unpinning. The first undo brings back the pin on row 4, and the next two remove the pins
    // altogether; one redo then restores the 0.25 on row 3.
    window.actionUndo->trigger();
    EXPECT_TRUE(model().isPinned(4));
    window.actionUndo->trigger();
    window.actionUndo->trigger();
    EXPECT_FALSE(model().isPinned(3));
    EXPECT_FALSE(model().isPinned(4));
    EXPECT_TRUE(window.gradientDocument()->pins().empty());
    window.actionRedo->trigger();
    EXPECT_TRUE(model().isPinned(3));
    EXPECT_EQ(position(3, 2), 0.25);
    expectEverywhere();
}

// The gradient drawn exactly above the bands: a stop's mark dragged pins it
// where it is let go (Shift: to hundredths), the status bar saying where
// while it moves; a double-click unpins it; each is undone like any change.
// Where a hue path takes the gradient beyond 0..1, the strip says so.
TEST_F(GradientDocumentInWindowTest, TheStripPinsStopsByDragging)
{
    quillet::GradientStrip *strip = window.gradientEditor->gradientStrip;
    ASSERT_NE(strip, nullptr);
    // The window has to be shown and laid out first, because the strip's width turns pixels into
    // positions below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_GT(strip->width(), 100);
    const int y = strip->height() - 6;
    const int from = strip->markX(3);
    // Aims one pixel past the mark for 0.3, so that the snapping has something to correct. At a
    // width of 501 the mark is at 150 and the pointer at 151, which is 0.302 of the way and snaps
    // to 0.30.
    const int to = int(std::lround(0.3 * (strip->width() - 1))) + 1;
    QTest::mousePress(strip, Qt::LeftButton, Qt::ShiftModifier, QPoint(from, y));
    // The move is built by hand because QTest::mouseMove() takes neither a held button nor a
    // modifier, and the drag needs both.
    QMouseEvent move(QEvent::MouseMove, QPointF(to, y), strip->mapToGlobal(QPointF(to, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QApplication::sendEvent(strip, &move);
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("Stop 3 at 30 %"));
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::ShiftModifier, QPoint(to, y));
    // While the mouse moves there is a notice, and the release makes the command, so a drag can be
    // undone in one step.
    EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Pin Stop 3 at 30 %"));
    EXPECT_EQ(window.gradientDocument()->pins()[3], 0.3) << "snapped to hundredths";
    EXPECT_EQ(strip->markX(3), int(std::lround(0.3 * (strip->width() - 1))));
    EXPECT_TRUE(model().isPinned(3));

    // The mark's place is asked for again, since the pin has moved it away from where the drag
    // began.
    QTest::mouseDClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(strip->markX(3), y));
    EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Unpin Stop 3"));
    EXPECT_FALSE(model().isPinned(3));
    window.actionUndo->trigger();
    EXPECT_TRUE(model().isPinned(3));
    expectEverywhere();

    EXPECT_EQ(strip->outOfRange(), 0.0) << "the default gradient stays within 0..1";
    // Red and blue alone make the effect plain: linear mixing with the longer hue path takes the
    // blend through colours that sRGB cannot hold, and the strip's figure must then rise above
    // 0.01.
    ASSERT_TRUE(window.gradientDocument()->replaceStops({Color(1, 0, 0), Color(0, 0, 1)}, QStringLiteral("Two")));
    window.actionSpaceLinear->trigger();
    window.actionHueLonger->trigger();
    EXPECT_GT(strip->outOfRange(), 0.01) << "the long way round from red to blue leaves sRGB";
}

// Rows dragged within the table move their stop; colours dropped on a row
// (from the history strip, from other programs, as #rrggbb text) set it.
// A stop beyond 0..1 (a bright float pick) shows the values it holds, at
// the chosen decimals and, under Linear Values, decoded; its editor opens
// with them, and handing them back changes nothing.
TEST_F(GradientDocumentInWindowTest, ABrightStopShowsItsValues)
{
    ASSERT_TRUE(window.gradientDocument()->replaceStop(2, Color(5.15f, 4.55f, 3.69f, ColorSpace::RGB)));
    const auto name = [&] { return model().index(2, 0).data().toString(); };
    EXPECT_EQ(name(), QStringLiteral("5.15, 4.55, 3.69"));
    // The three channels lie above 1 and are clamped to 1, so the cell is painted white although
    // the stop holds far more; that is why its text gives numbers and not a hex colour.
    EXPECT_EQ(stopShown(2), QColor(Qt::white)) << "painted in the clamped colour";
    EXPECT_EQ(model().index(1, 0).data().value<QColor>(), stopShown(1)) << "others keep their hex";
    window.actionDecimals3->trigger();
    EXPECT_EQ(name(), QStringLiteral("5.150, 4.550, 3.690"));
    window.actionLinearValues->trigger();
    // The expected numbers take the same floats the stop holds and carry the sRGB curve on past 1,
    // with no clamping before the decoding.
    EXPECT_EQ(name(), QStringLiteral("%1, %2, %3")
                          .arg(quillet::srgbToLinear(5.15f), 0, 'f', 3)
                          .arg(quillet::srgbToLinear(4.55f), 0, 'f', 3)
                          .arg(quillet::srgbToLinear(3.69f), 0, 'f', 3));
    // Both display choices are put back, so that the editor opens below with the stored values at
    // two decimals.
    window.actionLinearValues->trigger();
    window.actionDecimals2->trigger();

    QTableView *table = window.gradientEditor->tableView;
    table->setFocus();
    setCurrentStop(2);
    const int changes = window.undoStack()->count();
    QTest::keyClick(table, Qt::Key_F2);
    auto *editor = table->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // A hex colour cannot hold values above 1, so for this stop the editor starts from the vec3
    // form.
    EXPECT_EQ(editor->text(), QStringLiteral("vec3(5.15, 4.55, 3.69)"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The text shows the values to two decimals, so reading it back could round the stop. Text
    // returned unchanged must therefore be no edit and add no command.
    EXPECT_EQ(window.undoStack()->count(), changes) << "handed back unchanged, the stop keeps its values";
}

// Three kinds of drop on the table: the model's own stop, which moves; a colour from elsewhere,
// which replaces; and text, which replaces if it reads as a colour and is refused if not.
TEST_F(GradientDocumentInWindowTest, DragsAndDropsOnTheTable)
{
    GradientModel &stopsModel = model();
    // The drag starts from a position cell in column 2, and still the whole row's stop is carried,
    // as a colour and as hex text that other programs can take.
    std::unique_ptr<QMimeData> dragged(stopsModel.mimeData({stopsModel.index(1, 2)}));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(qvariant_cast<QColor>(dragged->colorData()), stopShown(1)) << "a stop dragged out is its colour";
    EXPECT_EQ(dragged->text(), stopShown(1).name());
    const QColor second = stopShown(1);
    // Row and column -1 with a valid parent is Qt's way of saying that the drop fell on an item
    // and not between two. The stop moves even though the action says copy, so the model has to
    // recognise its own drag.
    ASSERT_TRUE(stopsModel.dropMimeData(dragged.get(), Qt::CopyAction, -1, -1, stopsModel.index(5, 0)));
    EXPECT_EQ(stopShown(5), second) << "dropped on row 5, the stop moved there";
    EXPECT_EQ(window.undoStack()->undoText(), QStringLiteral("Move Stop 1"));
    expectEverywhere();

    // A swatch of the history strip, dropped through the view.
    QMimeData *swatch = quillet::PickHistoryStrip::colorMimeData(QColor(0x12, 0x34, 0x56));
    QTableView *table = window.gradientEditor->tableView;
    // visualRect() gives viewport coordinates, and the drag events are sent to the viewport, so
    // the point needs no conversion.
    const QPoint onRow3 = table->visualRect(stopsModel.index(3, 1)).center();
    // Enter, move and drop follow in the order a real drag sends them, so the view itself finds
    // the row under the pointer and hands the drop to the model.
    QDragEnterEvent enter(onRow3, Qt::CopyAction, swatch, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(onRow3, Qt::CopyAction, swatch, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &move);
    QDropEvent drop(onRow3, Qt::CopyAction, swatch, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &drop);
    EXPECT_EQ(stopShown(3), QColor(0x12, 0x34, 0x56));
    // The drag events merely point to the data and do not own it, so it may be deleted once the
    // drop has been handled.
    delete swatch;

    QMimeData text;
    text.setText(QStringLiteral("#abcdef"));
    ASSERT_TRUE(stopsModel.dropMimeData(&text, Qt::CopyAction, -1, -1, stopsModel.index(0, 0)));
    EXPECT_EQ(stopShown(0), QColor(0xab, 0xcd, 0xef));
    QMimeData words;
    words.setText(QStringLiteral("a sunset"));
    EXPECT_FALSE(stopsModel.canDropMimeData(&words, Qt::CopyAction, -1, -1, stopsModel.index(0, 0)));
    // Three commands: the moved stop, the swatch and the hex text. Asking about the words that are
    // no colour added none.
    EXPECT_EQ(window.undoStack()->count(), 3);
}

// Shift+drag draws: live in the table without a command, one "Draw
// Gradient" command at the release; Escape and Undo give back the gradient
// to the bit.
TEST_F(GradientDocumentInWindowTest, DrawnGradients)
{
    // Four pixels in a row, so that a line across the whole picture drawn with four stops takes
    // one colour from each.
    QImage image(4, 1, QImage::Format_RGB32);
    const QColor colours[] = {QColor(10, 20, 30), QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
    for (int x = 0; x < 4; ++x)
        image.setPixelColor(x, 0, colours[x]);
    window.picker->setImage(image);
    const auto before = stops();
    ASSERT_EQ(window.drawnStopCount()->value(), int(before.size())) << "the count follows the gradient";
    // Left alone, the count follows the gradient, here 8. Set with the focus in its box, as a user
    // would set it, it has to stay at 4 through the drawings and undos that follow.
    window.drawnStopCount()->setFocus();
    window.drawnStopCount()->setValue(4);
    window.drawnStopCount()->clearFocus();

    mouse::press(window.picker, at(0.01, 0.5), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    mouse::move(window.picker, at(0.6, 0.5), Qt::LeftButton);
    EXPECT_TRUE(window.picker->isDrawingGradient());
    EXPECT_EQ(model().rowCount(), 4) << "the table shows the drawing live";
    EXPECT_EQ(window.gradientDocument()->stops().size(), before.size()) << "the document is not touched";
    EXPECT_FALSE(window.gradientDocument()->isModified());
    EXPECT_EQ(window.undoStack()->count(), 0);
    // Escape ends the drawing while the button is still down. The table returns to the document's
    // stops, which the live drawing had never touched.
    QTest::keyClick(window.picker, Qt::Key_Escape);
    EXPECT_FALSE(window.picker->isDrawingGradient());
    EXPECT_EQ(stops(), before);
    mouse::release(window.picker, at(0.6, 0.5));
    EXPECT_EQ(stops(), before) << "the release after Escape draws nothing";
    expectEverywhere();

    mouse::press(window.picker, at(0.0, 0.5), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    mouse::move(window.picker, at(0.5, 0.5), Qt::LeftButton);
    // The release lies beyond the right edge, at 1.2 of the width. The line must end at the last
    // pixel, so the fourth stop is still the picture's fourth colour.
    mouse::release(window.picker, at(1.2, 0.5));
    std::vector<glm::vec3> drawn;
    // The expected stops go through the same conversion to float channels, so they can be compared
    // exactly.
    for (const QColor &c : colours)
        drawn.push_back({float(c.redF()), float(c.greenF()), float(c.blueF())});
    EXPECT_EQ(stops(), drawn);
    EXPECT_EQ(window.actionUndo->text(), QStringLiteral("Undo Draw Gradient"));
    expectEverywhere();
    window.actionUndo->trigger();
    EXPECT_EQ(stops(), before);

    // A drawing pins nothing: its stops are placed by the rule, over a
    // gradient with pins too, and undo gives the pins back.
    ASSERT_TRUE(window.gradientDocument()->pinStop(2, 0.5));
    mouse::press(window.picker, at(0.0, 0.5), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    mouse::move(window.picker, at(0.5, 0.5), Qt::LeftButton);
    mouse::release(window.picker, at(1.2, 0.5));
    EXPECT_EQ(stops(), drawn);
    EXPECT_TRUE(window.gradientDocument()->pins().empty());
    // Two commands lie above the start: the pin and the drawing. The first undo must bring back
    // the old stops together with the pin at 0.5, and the second removes the pin.
    window.actionUndo->trigger();
    EXPECT_EQ(window.gradientDocument()->pins()[2], 0.5);
    window.actionUndo->trigger();
    EXPECT_EQ(stops(), before);

    // The mode draws without Shift; the count stays the user's.
    window.actionDrawGradient->trigger();
    // With the mode on, a press and a release are enough, with no move between them. Drawn from
    // right to left, the stops come out in reverse order.
    mouse::press(window.picker, at(0.99, 0.5));
    mouse::release(window.picker, at(0.0, 0.5));
    std::reverse(drawn.begin(), drawn.end());
    EXPECT_EQ(stops(), drawn);
    // A second trigger leaves the mode, so the next press picks a colour and the gradient stays as
    // drawn.
    window.actionDrawGradient->trigger();
    mouse::press(window.picker, at(0.3, 0.5));
    mouse::release(window.picker, at(0.3, 0.5));
    EXPECT_EQ(stops(), drawn) << "a plain press picks again";
    EXPECT_EQ(window.drawnStopCount()->value(), 4);
}

// Before New, Open, Quit and closing the window, a modified gradient asks:
// Cancel keeps everything, Discard goes on, Save saves first (and a save
// that fails or is cancelled cancels).
TEST_F(GradientDocumentInWindowTest, UnsavedWorkIsAskedAbout)
{
    const QString other = files.filePath(QStringLiteral("other.qgrad"));
    {
        // A separate document writes the file to be opened later. Its stops are reversed, so it is
        // not just the default gradient again, and save() returns no error text when it succeeds.
        quillet::GradientDocument saved(DefaultGradient._colors);
        saved.reverseStops();
        ASSERT_EQ(saved.save(other), std::nullopt);
    }
    doubleClickStop(5);
    const auto edited = stops();

    // The four ways out that follow, New, Open, close and quit, must each ask once and then stop,
    // which makes the four questions counted below. A path is ready in chosenFile, so it is the
    // answer and not a missing file that keeps Open from going on.
    answer = QMessageBox::Cancel;
    window.gradientFiles()->newGradient();
    chosenFile = other;
    window.gradientFiles()->openGradientFile();
    window.close();
    EXPECT_TRUE(window.isVisible()) << "closing was cancelled";
    window.quit();
    EXPECT_EQ(questions, 4);
    EXPECT_EQ(stops(), edited) << "Cancel keeps the gradient";

    answer = QMessageBox::Save;
    chosenFile.clear(); // the Save As dialog cancelled: so is the question
    window.gradientFiles()->newGradient();
    EXPECT_EQ(stops(), edited);
    chosenFile = files.filePath(QStringLiteral("kept.qgrad"));
    // Now the dialog gives a path: the gradient is written first and then replaced, so the file
    // exists and the new gradient has its eight stops, unmodified.
    window.gradientFiles()->newGradient();
    EXPECT_TRUE(QFile::exists(chosenFile)) << "saved first";
    EXPECT_EQ(model().rowCount(), 8);
    EXPECT_FALSE(window.isWindowModified());

    // After the save nothing is modified, so a fresh edit is needed before the question can come
    // up again.
    doubleClickStop(5);
    answer = QMessageBox::Discard;
    chosenFile = other;
    window.gradientFiles()->openGradientFile();
    EXPECT_EQ(window.gradientDocument()->path(), other) << "discarded, and the other opened";
    doubleClickStop(1);
    window.close();
    EXPECT_FALSE(window.isVisible()) << "discarded and closed";
    // Eight questions: four cancelled, two answered with Save and two with Discard. A higher count
    // would mean that one step had asked twice.
    EXPECT_EQ(questions, 8);
}

} // namespace
