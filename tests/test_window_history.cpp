/*
 * Sends key and mouse events to a main window and checks which picks become history entries, in
 * what order, and what of them outlives the window. The fixture tests share a picture whose
 * columns 0, 1 and 2 pick red, green and blue, and the history they read back lists the newest
 * colour first. The plain tests build their own windows one after another or side by side, and
 * these meet through stored settings, the history file and the recent lists. That storage is
 * shared state, so the order of picking, saving, closing and reopening matters in them.
 */
#include "windowfixture.h"

#include "core/contrast.h"
#include "gui/window/statusbar.h"

namespace {

// From the keyboard alone: Tab reaches the picker and leaves the tables
// (their cells are walked with the arrow keys), Space picks the pixel under
// the middle of the picker, then the last pick, and the arrows walk on.
TEST_F(PickHistoryInWindowTest, TheKeyboardAlonePicks)
{
    EXPECT_FALSE(window.codeView->tabKeyNavigation());
    EXPECT_FALSE(window.gradientEditor->tableView->tabKeyNavigation());
    EXPECT_TRUE(window.picker->focusPolicy() & Qt::TabFocus);
    // Nothing has been picked yet, so Space takes the middle of the three columns, which is green.
    key(Qt::Key_Space);
    EXPECT_EQ(window.picker->color(), Green);
    EXPECT_EQ(window.pickHistoryModel()->colors(), QList<QColor>({Green}));
    key(Qt::Key_Right);
    EXPECT_EQ(window.picker->color(), Blue);
    // Tells the two meanings of Space apart: the middle of the picker would give green again,
    // while the last pick, moved on by the arrow, gives blue.
    key(Qt::Key_Space);
    EXPECT_EQ(window.picker->color(), Blue) << "the last pick again";
    EXPECT_EQ(window.pickHistoryModel()->colors().front(), Blue);
}

// A drag passes over red and green before it ends on blue, yet the history gains one entry,
// because the colour is added at the release and not at the press or the moves. Picking a colour
// already held reorders the list instead of growing it: Blue, then Red Blue, then Blue Red.
TEST_F(PickHistoryInWindowTest, ADragAddsTheColourWhereItEnds)
{
    mouse::press(window.picker, column(0));
    mouse::move(window.picker, column(1), Qt::LeftButton);
    mouse::move(window.picker, column(2), Qt::LeftButton);
    EXPECT_TRUE(history().isEmpty()) << "nothing before the release";
    mouse::release(window.picker, column(2));
    EXPECT_EQ(history(), QList<QColor>({Blue}));
    click(0);
    EXPECT_EQ(history(), QList<QColor>({Red, Blue}));
    click(2);
    EXPECT_EQ(history(), QList<QColor>({Blue, Red})) << "a colour held moves to the front";
    // Reads the painted strip as well as the model: after the reorder the second swatch must be
    // drawn red.
    EXPECT_EQ(window.pickHistory->grab().toImage().pixelColor(window.pickHistory->swatchRect(1).center()), Red);
}

// A walk with the arrow keys is one entry, its latest colour; another
// pick, or a press, ends it.
TEST_F(PickHistoryInWindowTest, AnArrowKeyWalkIsOneEntry)
{
    click(0);
    key(Qt::Key_Right);
    EXPECT_EQ(history(), QList<QColor>({Green, Red}));
    key(Qt::Key_Right);
    EXPECT_EQ(history(), QList<QColor>({Blue, Red}));
    // Even k goes left to green and odd k goes right to blue, so the eighth press, k = 7, ends on
    // blue where the loop began. Each step replaces the walk's own entry, which is why the list
    // keeps its length.
    for (int k = 0; k < 8; ++k)
        key(k % 2 ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(history(), QList<QColor>({Blue, Red})) << "eight presses, one colour";
    key(Qt::Key_Left);
    EXPECT_EQ(history(), QList<QColor>({Green, Red}));
    // The walk's entry turns from green to red while an older red is already held. The two show as
    // one entry, since a colour is listed once.
    key(Qt::Key_Left);
    EXPECT_EQ(history(), QList<QColor>({Red})) << "the walk's entry, not the older red, is replaced";

    // Another key ends the walk: the next arrow starts a new entry.
    key(Qt::Key_Right);
    // The arrow before this left the red for green. The older red has to come back as an entry of
    // its own at that point, or the list below would be Blue Green without Red.
    key(Qt::Key_A);
    key(Qt::Key_Right);
    EXPECT_EQ(history(), QList<QColor>({Blue, Green, Red}));
    // So does a press on the picker, and a pick from the history.
    mouse::press(window.picker, column(0));
    mouse::release(window.picker, column(0));
    // The press has put red in front, giving Red Blue Green. Green then moves to the front as a
    // new entry and red stays behind it; a walk still running would have replaced the red.
    key(Qt::Key_Right);
    EXPECT_EQ(history(), QList<QColor>({Green, Red, Blue}));
}

// Covers two ways to miss the picture: a drag that ends beyond the picker, and a press inside the
// picker but in the margin around the picture. Both turn the current colour black and leave the
// history as it was.
TEST_F(PickHistoryInWindowTest, APickOutsideThePictureIsNotKept)
{
    click(0);
    // Overshooting the picker's edge.
    mouse::press(window.picker, column(2));
    mouse::move(window.picker, at(1.2, 0.5), Qt::LeftButton);
    mouse::release(window.picker, at(1.2, 0.5));
    // A default QColor is invalid and does not compare equal to a valid black, so this expects the
    // "no colour" value itself.
    EXPECT_EQ(window.picker->color(), QColor()) << "black, as before";
    EXPECT_EQ(history(), QList<QColor>({Red}));
    // A press in a margin of a picture in its own proportions.
    window.actionKeepProportions->setChecked(true);
    const QRect area = window.picker->pictureArea();
    ASSERT_GT(area.top(), 0) << "a 3 x 1 picture leaves margins above and below";
    // Half of the top margin's height lies above the picture. With no margin this point would fall
    // on the picture's first row, hence the assertion before it.
    mouse::press(window.picker, QPointF(area.center().x(), area.top() / 2.0));
    mouse::release(window.picker, QPointF(area.center().x(), area.top() / 2.0));
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#000000"));
    EXPECT_EQ(history(), QList<QColor>({Red}));
}

// The mark belongs to the colour, not to a position: it is found by looking up the current colour
// in the list, and it is absent when that colour is not held.
TEST_F(PickHistoryInWindowTest, TheCurrentColourIsMarked)
{
    click(0);
    click(1);
    EXPECT_EQ(window.pickHistory->markedSwatch(), 0);
    // The list is Green Red here, so entry 1 is red. Picking it gives Red Green, and the mark is
    // at index 0 both before and after although it has changed colour.
    mouse::press(window.pickHistory, entry(1));
    mouse::release(window.pickHistory, entry(1));
    EXPECT_EQ(window.picker->color(), Red);
    EXPECT_EQ(window.pickHistory->markedSwatch(), 0) << "red moved to the front";
    // The mark is drawn: black inside white, around the swatch.
    const QImage strip = window.pickHistory->grab().toImage();
    const QRect swatch = window.pickHistory->swatchRect(0);
    // The outermost pixel of the swatch is white and the one diagonally inside it is black. The
    // same inner offset on the unmarked swatch must show its plain colour.
    EXPECT_EQ(strip.pixelColor(swatch.topLeft()), QColor(Qt::white));
    EXPECT_EQ(strip.pixelColor(swatch.topLeft() + QPoint(1, 1)), QColor(Qt::black));
    EXPECT_EQ(window.pickHistory->grab().toImage().pixelColor(window.pickHistory->swatchRect(1).topLeft() + QPoint(1, 1)),
              Green) << "no mark on the others";
    // No release follows: the mark has to go as soon as the press changes the current colour.
    mouse::press(window.picker, at(1.2, 0.5));
    EXPECT_EQ(window.pickHistory->markedSwatch(), std::nullopt) << "black is not in the history";
}

// Escape in mid-drag cancels the pick, so neither green, where the drag began, nor blue, where it
// was released, reaches the history. The later release must not count as the end of a pick.
TEST_F(PickHistoryInWindowTest, EscapeAddsNothing)
{
    click(0);
    mouse::press(window.picker, column(1));
    mouse::move(window.picker, column(2), Qt::LeftButton);
    key(Qt::Key_Escape);
    mouse::release(window.picker, column(2));
    EXPECT_EQ(history(), QList<QColor>({Red}));
}

TEST_F(PickHistoryInWindowTest, ClickingAnEntryPicksItsColourAgain)
{
    click(0);
    click(1);
    click(2);
    ASSERT_EQ(history(), QList<QColor>({Blue, Green, Red}));
    // Taken after the click on blue, to show that a pick from the history changes the colour
    // without moving the picker's cursor.
    const QPointF cursor = window.picker->cursor();
    QSignalSpy picked(window.picker, &PickableColorLabel::picked);

    // The third entry: red.
    mouse::press(window.pickHistory, entry(2));
    mouse::release(window.pickHistory, entry(2));
    // One press and release must announce one pick. This is an assertion because the next line
    // reads the first signal, which needs to exist.
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().at(1).value<QColor>(), Red);
    EXPECT_EQ(window.picker->color(), Red);
    EXPECT_EQ(window.picker->cursor(), cursor) << "the cursor stays where the last pick left it";
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#ff0000"));
    EXPECT_EQ(value(8), QStringLiteral("#ff0000"));
    EXPECT_EQ(value(4), QStringLiteral("[255, 0, 0]"));
    EXPECT_EQ(history(), QList<QColor>({Red, Blue, Green}));
    // The gradient stop takes whatever colour is current, wherever that was picked, so the red
    // from the history must arrive here as a pick from the picture would.
    doubleClickStop(2);
    EXPECT_EQ(stopShown(2), Red) << "a stop takes the colour picked from the history";
}

TEST_F(PickHistoryInWindowTest, AnEntryDragsOutAsAColourAndAsText)
{
    click(1);
    std::unique_ptr<QMimeData> dragged;
    // Stands in for the real drag, which would run its own event loop until the drop. The starter
    // hands over the mime data, and the unique_ptr becomes its owner and deletes it.
    window.pickHistory->setDragStarter([&](QWidget *, QMimeData *data) { dragged.reset(data); });
    mouse::press(window.pickHistory, entry(0));
    // Three times the platform's drag distance, so the move counts as a drag and not as a shaky
    // click.
    mouse::move(window.pickHistory, entry(0) + QPointF(0, 3 * QApplication::startDragDistance()), Qt::LeftButton);
    mouse::release(window.pickHistory, entry(0) + QPointF(0, 3 * QApplication::startDragDistance()));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(qvariant_cast<QColor>(dragged->colorData()), Green);
    EXPECT_TRUE(dragged->hasFormat(QStringLiteral("application/x-color")));
    EXPECT_EQ(dragged->text(), QStringLiteral("#00ff00"));
    EXPECT_EQ(window.picker->color(), Green);
    EXPECT_EQ(history(), QList<QColor>({Green})) << "a drag out is no pick";
}

TEST_F(PickHistoryInWindowTest, ClearHistoryEmptiesTheStrip)
{
    click(0);
    click(1);
    window.actionClearHistory->trigger();
    EXPECT_TRUE(history().isEmpty());
    // A point where the first swatch was must no longer hit anything once the list is empty.
    EXPECT_EQ(window.pickHistory->swatchAt(window.pickHistory->swatchRect(0).center()), std::nullopt);
    EXPECT_EQ(window.picker->color(), Green) << "the pick itself stays";
    // The next pick starts a new list with one entry; the cleared red and green do not return.
    click(2);
    EXPECT_EQ(history(), QList<QColor>({Blue}));
}

// The history of picks, the sample size and the recent gradients are
// written when they change: a second window sees them while the first is
// still open, and again after it has gone.
TEST(WhatLasts, HistorySampleSizeAndRecentGradients)
{
    QTemporaryDir files;
    const QString gradient = files.filePath(QStringLiteral("kept.qgrad"));
    auto first = std::make_unique<MainWindow>();
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(0x11, 0x22, 0x33));
    image.setPixelColor(1, 0, QColor(0xaa, 0xbb, 0xcc));
    first->picker->setImage(image);
    first->resize(1000, 700);
    // Takes a fraction of the picker's width: with two pixels across, 0.25 is the middle of the
    // left one and 0.75 the middle of the right one.
    const auto pickAt = [&](double rx) {
        const QPointF at(rx * first->picker->width(), first->picker->height() / 2.0);
        mouse::press(first->picker, at);
        mouse::release(first->picker, at);
    };
    pickAt(0.25);
    pickAt(0.75);
    // Changing the sample size takes the last pick again and replaces its entry, so two colours
    // are expected in the file and not three.
    first->actionSample5->trigger();
    ASSERT_TRUE(first->gradientFiles()->saveGradient(gradient));
    // The store writes the picks soon after they are made.
    ASSERT_TRUE(QTest::qWaitFor([] {
        QFile file(quillet::HistoryStore::defaultPath());
        // Reads the file from disk rather than asking the window. A file not yet there or not
        // readable gives no value, and the wait goes on; it also keeps events running, which a
        // delayed write needs.
        const auto colors = file.open(QIODevice::ReadOnly) ? quillet::HistoryStore::colorsOf(file.readAll()) : std::nullopt;
        return colors && colors->size() == 2;
    }, quillet::HistoryStore::WriteDelay + 5000));

    // The last pick taken again at 5 x 5: the mean of the two pixels, in
    // its place.
    const auto expectKept = [&](const char *when) {
        // A new window is built on each call, so its values come from storage and not from the
        // first window's state. The mean rounds halves up: (0x11 + 0xaa) / 2 is 93.5, which
        // becomes 94, or 0x5e.
        MainWindow second;
        EXPECT_EQ(second.pickHistoryModel()->colors(), QList<QColor>({QColor(0x5e, 0x6f, 0x80), QColor(0x11, 0x22, 0x33)})) << when;
        EXPECT_EQ(second.picker->sampleSize(), 5) << when;
        EXPECT_TRUE(second.actionSample5->isChecked()) << when;
        EXPECT_EQ(quillet::GradientFileCommands::recentGradients(), QStringList{gradient}) << when;
    };
    expectKept("while the first window is open");
    first->actionClearHistory->trigger();
    // The first window goes right after the clearing with no wait in between, so the empty history
    // must have reached storage by the time the next window is built.
    first.reset();
    MainWindow third;
    EXPECT_TRUE(third.pickHistoryModel()->colors().isEmpty()) << "Clear History clears the stored history too";
    EXPECT_EQ(third.picker->sampleSize(), 5) << "after the first window has gone";
    EXPECT_EQ(quillet::GradientFileCommands::recentGradients(), QStringList{gradient});
    QFile::remove(gradient);
    // Emits the signal by hand, as opening the menu would, so that its entries are filled in. The
    // deleted file is still listed at this point; choosing it is what removes it.
    third.findChild<QMenu *>(QStringLiteral("menuRecentGradients"))->aboutToShow();
    const QList<QAction *> entries = third.findChild<QMenu *>(QStringLiteral("menuRecentGradients"))->actions();
    ASSERT_EQ(entries.size(), 1);
    entries.front()->trigger();
    EXPECT_TRUE(quillet::GradientFileCommands::recentGradients().isEmpty()) << "a missing file is taken off the list";
    EXPECT_TRUE(third.noticeLabel()->text().contains(QStringLiteral("is gone"))) << third.noticeLabel()->text().toStdString();
}

// What the window remembers between runs: Keep Proportions, Decimals and
// where its splitters were left. A first run has the defaults.
TEST(RememberedChoices, OutliveTheWindow)
{
    // Declared outside the block so that the sizes outlast the first window and can be compared
    // with the second one's.
    QList<int> side;
    QList<int> editor;
    {
        MainWindow window;
        // Holds only if the settings are empty when the test starts; a key left by another test
        // would make it fail.
        EXPECT_TRUE(QSettings().allKeys().isEmpty()) << "a start writes nothing";
        EXPECT_FALSE(window.actionKeepProportions->isChecked());
        EXPECT_FALSE(window.picker->keepProportions());
        EXPECT_TRUE(window.actionDecimals2->isChecked());
        window.resize(1280, 680);
        window.show();
        // The splitters have their real sizes, and their handles a place to be pressed, once the
        // window is laid out and on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.actionKeepProportions->trigger();
        EXPECT_TRUE(window.picker->keepProportions());
        window.actionDecimals4->trigger();
        // Dragged as the user drags them.
        for (QSplitter *splitter : {window.sideSplitter, window.gradientEditor->editorSplitter}) {
            // Handle 1 lies between the first two widgets; QSplitter keeps handle 0 hidden.
            QSplitterHandle *handle = splitter->handle(1);
            const QPointF middle = QRectF(handle->rect()).center();
            mouse::press(handle, middle);
            mouse::move(handle, middle + QPointF(0, -30), Qt::LeftButton);
            mouse::release(handle, middle + QPointF(0, -30));
        }
        side = window.sideSplitter->sizes();
        editor = window.gradientEditor->editorSplitter->sizes();
    }
    // The first window is destroyed before this one is built, so choices saved on closing count as
    // well as those saved at once. It gets the same 1280 x 680, since the splitter sizes are
    // compared in pixels.
    MainWindow again;
    again.resize(1280, 680);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.actionKeepProportions->isChecked());
    EXPECT_TRUE(again.picker->keepProportions());
    EXPECT_TRUE(again.actionDecimals4->isChecked());
    EXPECT_EQ(again.codeModel()->decimals(), 4);
    // Nothing is picked in this window, so the code shown is that of black, and its four digits
    // prove that the restored setting reaches the text and not just the menu.
    EXPECT_EQ(again.codeView->model()->index(0, 2).data().toString(), QStringLiteral("vec3(0.0000, 0.0000, 0.0000)"));
    EXPECT_EQ(again.sideSplitter->sizes(), side);
    EXPECT_EQ(again.gradientEditor->editorSplitter->sizes(), editor);
}

// File > Open Recent Picture: the pictures opened lately, newest first; a
// file gone is taken off when chosen.
TEST(WhatLasts, RecentPictures)
{
    QTemporaryDir files;
    MainWindow window;
    QStringList paths;
    for (const char *name : {"a.png", "b.png"}) {
        paths << files.filePath(QString::fromLatin1(name));
        // The path is already in the list, so the widths are 4 for a.png and 5 for b.png. The size
        // alone then tells which picture is open.
        QImage image(3 + int(paths.size()), 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(paths.back()));
        ASSERT_TRUE(window.openImage(paths.back()));
    }
    EXPECT_EQ(MainWindow::recentPictures(), QStringList({paths[1], paths[0]}));
    auto *menu = window.findChild<QMenu *>(QStringLiteral("menuRecentPictures"));
    ASSERT_NE(menu, nullptr);
    menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("a.png"));
    // The second entry is a.png, the older one. Opening it again moves it to the front without
    // listing it twice.
    menu->actions()[1]->trigger();
    EXPECT_EQ(window.picker->image().size(), QSize(4, 2)) << "a.png opened again";
    EXPECT_EQ(MainWindow::recentPictures(), QStringList({paths[0], paths[1]}));
    QFile::remove(paths[1]);
    // Fills the menu again in the new order, a.png then b.png, so that index 1 now means the
    // deleted b.png.
    menu->aboutToShow();
    menu->actions()[1]->trigger();
    EXPECT_EQ(MainWindow::recentPictures(), QStringList({paths[0]}));
    EXPECT_TRUE(window.noticeLabel()->text().contains(QStringLiteral("taken off the recent pictures")));
    // The remaining path points into the temporary folder, which is deleted when the test ends, so
    // it is not left in the settings for later windows.
    QSettings().remove(QString::fromLatin1(quillet::Settings::RecentPictures));
}

// Ctrl+click on a history swatch compares the current colour with it: the
// WCAG ratio with its level and APCA Lc of the current colour on it, in the
// status bar, following every new current colour.
TEST_F(PickHistoryInWindowTest, CtrlClickComparesTheCurrentColourWithASwatch)
{
    QLabel *label = window.statusBarParts()->contrastLabel();
    // Asks whether the label was hidden explicitly; visibility would also be false for a label
    // whose window is not on screen.
    EXPECT_TRUE(label->isHidden());
    click(0);
    click(2);
    ASSERT_EQ(history(), QList<QColor>({Blue, Red}));
    const QPointF red = window.pickHistory->swatchRect(1).center();
    // Sent in full because the Ctrl modifier has to be on both events. On release the button that
    // changed is still the left one, but none is held any more.
    mouse::send(window.pickHistory, QEvent::MouseButtonPress, red, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    mouse::send(window.pickHistory, QEvent::MouseButtonRelease, red, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(window.picker->color(), Blue) << "a comparison picks nothing";
    EXPECT_EQ(window.pickHistory->comparedSwatch(), std::optional<int>(1)) << "the compared swatch is marked";
    EXPECT_TRUE(window.pickHistory->swatchToolTip(1).startsWith(QStringLiteral("#ff0000 (compared)\n")));
    EXPECT_TRUE(window.pickHistory->swatchToolTip(0).contains(QStringLiteral("Ctrl+click to compare")));
    EXPECT_FALSE(label->isHidden());
    // The current colour goes first and the swatch second. The order matters for APCA, which
    // treats text and background differently, while the WCAG ratio is the same either way. A
    // negative Lc is written with the true minus sign, U+2212, not a hyphen.
    EXPECT_EQ(label->text(), QStringLiteral("vs #ff0000: %1:1 %2, Lc %3")
                                 .arg(QString::number(quillet::wcagContrast(Blue, Red), 'f', 1),
                                      QLatin1String(quillet::wcagLevel(quillet::wcagContrast(Blue, Red))),
                                      QString::number(quillet::apcaContrast(Blue, Red), 'f', 1).replace(u'-', QChar(0x2212))));
    // Green enters at the front and pushes red from index 1 to 2. The label still names #ff0000,
    // so the comparison holds on to the colour and not to the position.
    click(1);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("vs #ff0000: ")));
    EXPECT_EQ(label->text(), quillet::StatusBar::contrastMessage(Green, Red)) << "follows the current colour";
    // Light text on a dark background has a negative Lc. The expected text therefore spells out
    // the minus sign and formats the negated value, which checks the sign apart from the
    // replacement used above.
    EXPECT_EQ(quillet::StatusBar::contrastMessage(QColor(Qt::white), QColor(0x1e, 0x1e, 0x2e)),
              QStringLiteral("vs #1e1e2e: %1:1 AAA, Lc \u2212%2")
                  .arg(QString::number(quillet::wcagContrast(Qt::white, QColor(0x1e, 0x1e, 0x2e)), 'f', 1))
                  .arg(QString::number(-quillet::apcaContrast(Qt::white, QColor(0x1e, 0x1e, 0x2e)), 'f', 1)));
}

} // namespace
