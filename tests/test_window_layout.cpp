#include "windowfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBlock>

namespace {

TEST(MainWindowKeys, ViewKeys)
{
    const MainWindow window;
    // Ctrl+= besides the platform's keys: Ctrl++ needs Shift on US keyboards.
    const QList<QKeySequence> zoomIn = window.actionZoomIn->shortcuts();
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::ZoomIn))
        EXPECT_TRUE(zoomIn.contains(key)) << key.toString().toStdString();
    EXPECT_TRUE(zoomIn.contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
    EXPECT_TRUE(zoomIn.contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
    EXPECT_FALSE(window.actionZoomOut->shortcuts().isEmpty());
    if (!QKeySequence::keyBindings(QKeySequence::ZoomOut).isEmpty()) {
        EXPECT_EQ(window.actionZoomOut->shortcuts(), QKeySequence::keyBindings(QKeySequence::ZoomOut));
    }
    EXPECT_EQ(window.actionFit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
}

TEST(MainWindowKeys, GrabScreenIsCtrlG)
{
    const MainWindow window;
    EXPECT_EQ(window.actionGrabScreen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // Held down, the key would grab again each time the window comes back.
    EXPECT_FALSE(window.actionGrabScreen->autoRepeat());
    EXPECT_TRUE(window.menuFile->actions().contains(window.actionGrabScreen));
}

TEST(MainWindowKeys, QuitAlwaysHasAKey)
{
    const MainWindow window;
    EXPECT_FALSE(window.actionQuit->shortcuts().isEmpty());
    // Run on the offscreen platform too (see CMakeLists.txt), which names no
    // Quit key.
    if (QKeySequence::keyBindings(QKeySequence::Quit).isEmpty()) {
        EXPECT_EQ(window.actionQuit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }
}

// Help > Keyboard Shortcuts lists every key of every menu command, and the
// keys no menu shows.
TEST_F(MainWindowTest, KeyboardShortcutsListsEveryShortcut)
{
    window.actionKeyboardShortcuts->trigger();
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("keyboardShortcutsDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto *table = dialog->findChild<QTableWidget *>();
    ASSERT_NE(table, nullptr);
    QStringList keys;
    QStringList commands;
    for (int row = 0; row < table->rowCount(); ++row) {
        keys << table->item(row, 0)->text();
        commands << table->item(row, 1)->text();
    }
    int withKeys = 0;
    for (QAction *action : window.findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            ++withKeys;
            const QString text = key.toString(QKeySequence::NativeText);
            EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const QString &k) { return k.split(QStringLiteral(", ")).contains(text); }))
                << action->objectName().toStdString() << ": " << text.toStdString();
        }
    }
    EXPECT_GE(withKeys, 10);
    EXPECT_TRUE(commands.contains(QStringLiteral("File > Open")));
    EXPECT_TRUE(commands.contains(QStringLiteral("View > Zoom In")));
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const QString &c) { return c.startsWith(QStringLiteral("Picker: move")); }));
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const QString &c) { return c.startsWith(QStringLiteral("History: compare")); }));
    // Wide enough that no description is cut and nothing scrolls sideways.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    int widest = 0;
    for (const QString &command : std::as_const(commands))
        widest = std::max(widest, table->fontMetrics().horizontalAdvance(command));
    EXPECT_GE(table->columnWidth(1), widest);
    dialog->close();
}

// A command's explanation shows in its menu and in the status bar while it
// is hovered; the end of a tip, or an item without one, gives the pointer's
// position back rather than a blank bar.
TEST_F(MainWindowTest, MenusExplainTheirCommands)
{
    for (QMenu *menu : window.menuBar()->findChildren<QMenu *>())
        EXPECT_TRUE(menu->toolTipsVisible()) << menu->objectName().toStdString();
    for (QAction *action : {window.actionSpaceStored, window.actionSpaceLinear, window.actionHueNone, window.actionHueShorter,
                            window.actionHueLonger, window.actionHueIncreasing, window.actionHueDecreasing}) {
        EXPECT_FALSE(action->statusTip().isEmpty()) << action->objectName().toStdString();
        EXPECT_EQ(action->statusTip(), action->toolTip());
    }
    window.statusBarParts()->showPosition(QPointF(0.25, 0.5));
    QStatusTipEvent tip(window.actionHueLonger->statusTip());
    QCoreApplication::sendEvent(&window, &tip);
    EXPECT_EQ(window.statusBar()->currentMessage(), window.actionHueLonger->statusTip());
    QStatusTipEvent end{QString()};
    QCoreApplication::sendEvent(&window, &end);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Position: x = 0.25, y = 0.5"));
}

// Help > Manual (F1): the README's sections for users in a window of its
// own; About keeps its menu entry.
TEST_F(MainWindowTest, TheManualOpensOnF1)
{
    EXPECT_TRUE(window.actionManual->shortcuts().contains(QKeySequence(Qt::Key_F1)));
    EXPECT_TRUE(window.actionAbout->shortcuts().isEmpty());
    window.actionManual->trigger();
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("manualDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto *browser = dialog->findChild<QTextBrowser *>();
    ASSERT_NE(browser, nullptr);
    const QString text = browser->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("What Quillet does")));
    EXPECT_TRUE(text.contains(QStringLiteral("Typing a colour")));
    EXPECT_FALSE(text.contains(QStringLiteral("How the code is laid out"))) << "the developers' part is left out";
    window.actionManual->trigger();
    EXPECT_EQ(window.findChildren<QDialog *>(QStringLiteral("manualDialog")).size(), 1) << "one window, raised again";
    dialog->close();
}

// The manual's contents beside it take the reader to a section; Ctrl+F
// finds a word, Return the next place, Escape puts the field away.
TEST_F(MainWindowTest, TheManualHasItsContentsAndFinds)
{
    window.actionManual->trigger();
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("manualDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Its keys are the active window's.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
    auto *browser = dialog->findChild<QTextBrowser *>();
    auto *contents = dialog->findChild<QListWidget *>(QStringLiteral("manualContents"));
    ASSERT_NE(contents, nullptr);
    QStringList sections;
    for (int row = 0; row < contents->count(); ++row)
        sections << contents->item(row)->text().trimmed();
    for (const char *section : {"What Quillet does", "Colour maps from the command line", "Behaviour notes"})
        EXPECT_TRUE(sections.contains(QLatin1String(section))) << section;
    const int notes = int(sections.indexOf(QStringLiteral("Behaviour notes")));
    contents->setCurrentRow(notes);
    EXPECT_EQ(browser->textCursor().block().text(), QStringLiteral("Behaviour notes"));
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);

    auto *find = dialog->findChild<QLineEdit *>(QStringLiteral("manualFind"));
    ASSERT_NE(find, nullptr);
    EXPECT_FALSE(find->isVisible());
    QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(find->isVisible());
    QTest::keyClicks(find, QStringLiteral("Pick from Screen"));
    QTest::keyClick(find, Qt::Key_Return);
    const QTextCursor first = browser->textCursor();
    EXPECT_EQ(first.selectedText(), QStringLiteral("Pick from Screen"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_GT(browser->textCursor().position(), first.position()) << "Return finds the next place";
    QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(browser->textCursor().position(), first.position()) << "Shift+Return the one before";
    QTest::keyClick(find, Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());
    EXPECT_TRUE(dialog->isVisible()) << "Escape in the field closes the field, not the manual";
    dialog->close();
}

// The window at a laptop's size and at the smallest it allows: no widget
// covers another, and every row of both tables can be scrolled to and used.
class WindowLayout : public ::testing::TestWithParam<bool> {};

void expectNoOverlap(const QWidget *parent)
{
    QList<const QWidget *> shown;
    for (const QObject *child : parent->children())
        if (const auto *widget = qobject_cast<const QWidget *>(child);
            widget && !widget->isWindow() && widget->isVisible() && !widget->geometry().isEmpty())
            shown << widget;
    for (qsizetype a = 0; a < shown.size(); ++a) {
        for (qsizetype b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                << shown[a]->metaObject()->className() << " " << shown[a]->objectName().toStdString() << " and "
                << shown[b]->metaObject()->className() << " " << shown[b]->objectName().toStdString() << " in "
                << parent->objectName().toStdString();
        expectNoOverlap(shown[a]);
    }
}

TEST_P(WindowLayout, EveryRowIsReachableAndNothingOverlaps)
{
    MainWindow window;
    const QSize size = GetParam() ? window.minimumSizeHint() : QSize(1280, 680);
    EXPECT_LE(window.minimumSizeHint().width(), 1280);
    EXPECT_LE(window.minimumSizeHint().height(), 680) << "a 1366 x 768 screen with a panel holds the window";
    window.resize(size);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
    ASSERT_EQ(window.size(), size);
    expectNoOverlap(&window);
    // The picture gives up its room first: the Value column whole and
    // three code rows at least show, at the smallest size too.
    QTableView *codeTable = window.codeView;
    const int valueRight = codeTable->columnViewportPosition(CodeModel::ValueColumn) + codeTable->columnWidth(CodeModel::ValueColumn);
    EXPECT_LE(valueRight, codeTable->viewport()->width()) << "the Value column is cut";
    EXPECT_GE(codeTable->viewport()->height(), 3 * codeTable->rowHeight(0)) << "fewer than three code rows show";

    QImage magenta(4, 4, QImage::Format_RGB32);
    magenta.fill(QColor(0xff, 0x00, 0xff));
    window.picker->setImage(magenta);
    mouse::press(window.picker, QPointF(window.picker->width() / 2.0, window.picker->height() / 2.0));
    mouse::release(window.picker, QPointF(window.picker->width() / 2.0, window.picker->height() / 2.0));

    // Each code row: scrolled to, its Value cell double-clicked, an editor.
    QTableView *code = window.codeView;
    for (int row = 0; row < window.codeModel()->rowCount(); ++row) {
        const QModelIndex cell = window.codeModel()->index(row, CodeModel::ValueColumn);
        code->scrollTo(cell);
        const QRect rect = code->visualRect(cell);
        ASSERT_TRUE(code->viewport()->rect().contains(rect.center())) << "code row " << row;
        mouse::doubleClick(code->viewport(), rect.center());
        QLineEdit *editor = code->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "code row " << row;
        EXPECT_EQ(editor->text(), cell.data().toString());
        QTest::keyClick(editor, Qt::Key_Escape);
        // A closed editor goes at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each stop: scrolled to and double-clicked, it takes the picked colour.
    QTableView *stops = window.gradientEditor->tableView;
    GradientModel &model = *window.gradientEditor->gradientModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex cell = model.index(row, 0);
        stops->scrollTo(cell);
        const QRect rect = stops->visualRect(cell);
        ASSERT_TRUE(stops->viewport()->rect().contains(rect.center())) << "stop " << row;
        mouse::doubleClick(stops->viewport(), rect.center());
        EXPECT_EQ(cell.data().value<QColor>(), QColor(0xff, 0x00, 0xff)) << "stop " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowLayout, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Smallest" : "Laptop"; });

// A long notice, a contrast and a blend at once, at the smallest size the
// window allows: the window keeps its size, each label shows what fits and
// gives the whole text in its tooltip, and the position keeps its room.
TEST(WindowStatusBar, NoMessageWidensTheWindow)
{
    MainWindow window;
    const QSize size = window.minimumSizeHint();
    window.resize(size);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QString notice = QStringLiteral("Copied the cosine palettes of the gradient: ") + QString(300, u'x');
    quillet::StatusBar &bar = *window.statusBarParts();
    bar.showNotice(notice, 60000);
    bar.showContrast(QColor(0x12, 0x34, 0x56), QColor(0xfe, 0xdc, 0xba));
    bar.showBlend(quillet::Blend{quillet::BlendSpace::Linear, quillet::HuePath::Decreasing});
    bar.showPosition(QPointF(0.25, 0.75));
    QApplication::processEvents();
    EXPECT_EQ(window.size(), size);
    EXPECT_LE(window.minimumSizeHint().width(), size.width());
    quillet::ElidedLabel *label = bar.noticeLabel();
    EXPECT_EQ(label->text(), notice);
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026))) << label->shownText().toStdString();
    EXPECT_TRUE(label->toolTip().contains(notice));
    EXPECT_TRUE(bar.contrastLabel()->toolTip().contains(QStringLiteral("Ctrl+click")));
    // The position message is drawn left of the permanent labels: room for
    // its text there.
    int left = window.statusBar()->width();
    for (QWidget *child : window.statusBar()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->geometry().isEmpty())
            left = std::min(left, child->x());
    EXPECT_GE(left, window.statusBar()->fontMetrics().horizontalAdvance(window.statusBar()->currentMessage()))
        << "the position is squeezed";
}

// The first window, and one remembered from a larger screen, fit the
// screen they open on: the title bar and the status bar stay in reach.
TEST(WindowOnScreen, FitsTheScreenItOpensOn)
{
    QByteArray large;
    {
        MainWindow big;
        big.setGeometry(2000, 1500, 4000, 3000);
        large = big.saveGeometry();
    }
    QSettings().setValue(QString::fromLatin1(quillet::Settings::Geometry), large);
    {
        MainWindow window;
        const QRect available = window.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(window.geometry())) << "at " << window.geometry().x() << ", " << window.geometry().y()
                                                           << " of " << window.geometry().width() << " x "
                                                           << window.geometry().height();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(available.contains(window.frameGeometry()));
        EXPECT_TRUE(available.contains(window.statusBar()->mapToGlobal(window.statusBar()->rect().bottomRight())));
    }
    QSettings().remove(QString::fromLatin1(quillet::Settings::Geometry));
}

// The program itself, started from a directory whose data files lack the
// shader template (or hold a broken one): it stops at once with a report.
TEST(ProgramStart, WithoutAUsableShaderTemplateTheProgramStops)
{
    QTemporaryDir directory;
    const QString program = directory.filePath(QStringLiteral("quillet"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_PROGRAM), program));
    for (const char *file : {"default.png", "brannock.ico"})
        ASSERT_TRUE(QFile::copy(quillet::programFile(QString::fromLatin1(file)),
                                directory.filePath(QString::fromLatin1(file))));
    const QString shader = directory.filePath(QStringLiteral("gradientpreview.frag"));
    for (const char *templateText : {static_cast<const char *>(nullptr), "{{#colorMaps}} never closed"}) {
        if (templateText) {
            QFile file(shader);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(templateText);
        }
        QProcess process;
        process.start(program, {});
        ASSERT_TRUE(process.waitForFinished(30000)) << "the program kept running";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(process.exitCode(), 0);
        const QString report = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(report.contains(QStringLiteral("gradientpreview.frag"))) << report.toStdString();
    }
}

TEST(MainWindowStart, FormIconAndStartImage)
{
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillet by Brannock"));
    EXPECT_FALSE(window.picker->image().isNull());
    const auto sizes = window.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
    EXPECT_TRUE(window.styleSheet().isEmpty());
    EXPECT_TRUE(window.colorLabel->styleSheet().isEmpty());
}

TEST(MainWindowStart, CopySelectorListsTheTargetsInOrder)
{
    MainWindow window;
    ASSERT_EQ(window.copyComboBox->count(), 23);
    const char *codeForms[] = {"GLSL vec3",        "GLSL vec4",          "HLSL float3",
                               "HLSL float4",      "Python List[int]",   "Python List[float]",
                               "Python QColor",    "C color_t",          "CSS hex"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(window.copyComboBox->itemText(i), QString::fromLatin1(codeForms[i]));
    // Colour maps: per stop spacing, the Oklab mix before the RGB mix, named
    // as the preview's tooltips and the exporter's reports name them.
    const GradientWeight weights[] = {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab};
    for (int i = 9; i < 15; ++i) {
        const GradientMix mix = i % 2 ? GradientMix::Oklab : GradientMix::RGB;
        EXPECT_EQ(window.copyComboBox->itemText(i),
                  QStringLiteral("GLSL colour map: ") + quillet::colorMapTitle(weights[(i - 9) / 2], mix));
    }
    // Then HLSL's constructors, each with its row at the table's end.
    EXPECT_EQ(window.copyComboBox->itemText(15), QStringLiteral("HLSL float3(…)"));
    EXPECT_EQ(window.copyComboBox->itemText(16), QStringLiteral("HLSL float4(…)"));
    // Last, the same six maps as cosine palettes.
    for (int i = 17; i < 23; ++i) {
        const GradientMix mix = i % 2 ? GradientMix::Oklab : GradientMix::RGB;
        EXPECT_EQ(window.copyComboBox->itemText(i),
                  QStringLiteral("GLSL cosine palette: ") + quillet::colorMapTitle(weights[(i - 17) / 2], mix));
    }
    EXPECT_EQ(quillet::ClipboardCommands::codeRowOfEntry(15), 9);
    EXPECT_EQ(quillet::ClipboardCommands::codeRowOfEntry(16), 10);
    EXPECT_EQ(quillet::ClipboardCommands::codeRowOfEntry(12), -1);
    EXPECT_EQ(quillet::ClipboardCommands::entryOfCodeRow(10), 16);
    EXPECT_EQ(quillet::ClipboardCommands::entryOfCodeRow(3), 3);
}

TEST(MainWindowStart, MissingDataFilesLeaveAnEmptyPickerAndDefaultIcon)
{
    // Everything but the shader template, without which the window cannot be.
    QTemporaryDir directory;
    ASSERT_TRUE(QFile::copy(quillet::programFile(QStringLiteral("gradientpreview.frag")),
                            directory.filePath(QStringLiteral("gradientpreview.frag"))));
    const ProgramDirectoryOverride override(directory.path());
    MainWindow window;
    EXPECT_TRUE(window.picker->image().isNull());
    EXPECT_TRUE(window.windowIcon().availableSizes().isEmpty());
    window.resize(600, 400);
    window.show();
    mouse::press(window.picker, {10, 10});
    EXPECT_EQ(window.colorLabel->styleSheet(), QStringLiteral("background-color:#000000"));
}

TEST(MainWindowCommands, AboutNamesProgramLicenceAndHolder)
{
    MainWindow window;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasIcon = false;
    bool shown = false;
    // Looks for the box until it is there, reads it and closes it; nothing
    // in here may return early and leave the box waiting for ever. Whatever
    // modal widget is still open after 10 s is closed as well.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            hasIcon = !box->windowIcon().availableSizes().isEmpty();
            box->accept();
        } else if (modal && closer.property("ticks").toInt() > 1000) {
            modal->close();
        }
        closer.setProperty("ticks", closer.property("ticks").toInt() + 1);
    });
    closer.start(10);
    window.actionAbout->trigger();
    closer.stop();
    ASSERT_TRUE(shown) << "no message box";
    EXPECT_EQ(title, QStringLiteral("About Quillet"));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_TRUE(hasIcon);
    EXPECT_TRUE(text.contains(QStringLiteral("Quillet")));
    EXPECT_TRUE(text.contains(QStringLiteral("MIT License")));
    EXPECT_TRUE(text.contains(QStringLiteral("Brannock")));
    EXPECT_TRUE(text.contains(QStringLiteral(QUILLET_VERSION))) << text.toStdString();
}

TEST(MainWindowCommands, QuitEndsTheEventLoopWithStatusZero)
{
    MainWindow window;
    window.show();
    QTimer::singleShot(0, window.actionQuit, &QAction::trigger);
    // A watchdog, so a Quit that does nothing fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(42); });
    watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
