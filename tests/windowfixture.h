#pragma once

// The window's tests share one fixture: a shown window over a picture of
// two known colours, and the helpers of the code table, the stop table,
// the document and the history that build on it.

#include "app/settings.h"
#include "gui/window/mainwindow.h"

#include "casename.h"
#include "core/code/colormaptext.h"
#include "intake/download.h"
#include "foreignmimedata.h"
#include "glslang.h"
#include "intake/jpegscans.h"
#include "mouse.h"
#include "intake/picture.h"
#include "gui/picker/pickhistorystrip.h"
#include "app/programdirectory.h"
#include "programdirectoryoverride.h"
#include "testimages.h"

#include <QApplication>
#include <QTableWidget>
#include <QSplitter>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QDropEvent>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QScrollBar>
#include <QTextBrowser>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(1000, 700);
        window.show();
        // Editors close when their window loses the focus.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Two columns of known colours, each covering half of the picker.
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixelColor(0, 0, QColor(0x1a, 0x2b, 0x3c));
        image.setPixelColor(1, 0, QColor(0xc0, 0xff, 0xee));
        window.picker->setImage(image);
    }

    QPointF at(double rx, double ry) const
    {
        return {rx * window.picker->width(), ry * window.picker->height()};
    }

    // What Paste wrote on standard output and standard error.
    std::pair<std::string, std::string> paste()
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        window.actionPaste->trigger();
        std::string out = ::testing::internal::GetCapturedStdout();
        return {out, ::testing::internal::GetCapturedStderr()};
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    MainWindow window;
    QTemporaryDir files;
};

// The code table, as a user edits it: open the Value cell's editor, type,
// press Return.
class CodeTableTest : public MainWindowTest
{
protected:
    QString value(int row) const
    {
        return window.codeView->model()->index(row, 2).data().toString();
    }

    QLineEdit *openEditor(int row, bool byKey)
    {
        const QModelIndex cell = window.codeView->model()->index(row, 2);
        if (byKey) {
            window.codeView->setCurrentIndex(cell);
            QTest::keyClick(window.codeView, Qt::Key_F2);
        } else {
            mouse::doubleClick(window.codeView->viewport(), window.codeView->visualRect(cell).center());
        }
        return window.codeView->findChild<QLineEdit *>();
    }

    void type(int row, const QString &text, bool byKey = false)
    {
        QLineEdit *editor = openEditor(row, byKey);
        ASSERT_NE(editor, nullptr) << "no editor opened";
        EXPECT_EQ(editor->text(), value(row)) << "the editor opens with the row's text";
        EXPECT_EQ(editor->selectedText(), value(row)) << "selected, so typing replaces it";
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the typed text through a queued call; the
        // editor goes at the next turn of the event loop.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The gradient editor as the user reaches it: a double-click on a row of
// its table.
class GradientEditorInWindowTest : public CodeTableTest
{
protected:
    GradientModel &model() { return *window.gradientEditor->gradientModel(); }

    void doubleClickStop(int row, int column = 0)
    {
        QTableView *table = window.gradientEditor->tableView;
        const QModelIndex cell = model().index(row, column);
        table->scrollTo(cell);
        mouse::doubleClick(table->viewport(), table->visualRect(cell).center());
    }

    glm::vec3 stop(int row) { return model().gradient()._colors[std::size_t(row)]._color; }

    // The colour a stop's row is painted in.
    QColor stopShown(int row) { return model().index(row, 0).data(Qt::BackgroundRole).value<QColor>(); }
};

// The gradient as a document in the window: each change one command,
// undone and redone the whole road, the title, files and the question
// before unsaved work is set aside.
class GradientDocumentInWindowTest : public GradientEditorInWindowTest
{
protected:
    void SetUp() override
    {
        GradientEditorInWindowTest::SetUp();
        window.gradientFiles()->setSaveQuestion([this] {
            ++questions;
            return answer;
        });
        window.gradientFiles()->setGradientFileChooser([this](bool) { return chosenFile; });
    }

    void pick(double rx)
    {
        mouse::press(window.picker, at(rx, 0.5));
        mouse::release(window.picker, at(rx, 0.5));
    }

    void setCurrentStop(int row)
    {
        QTableView *table = window.gradientEditor->tableView;
        table->setCurrentIndex(model().index(row, 0));
    }

    std::vector<glm::vec3> stops()
    {
        std::vector<glm::vec3> colours;
        for (const Color &c : window.gradientDocument()->stops())
            colours.push_back(c._color);
        return colours;
    }

    // Everything a stop change reaches agrees with the document.
    void expectEverywhere()
    {
        const ColorGradient gradient(window.gradientDocument()->stops(), window.gradientDocument()->blend(),
                                     window.gradientDocument()->pins());
        GradientEditor &editor = *window.gradientEditor;
        ASSERT_EQ(model().rowCount(), int(gradient._colors.size()));
        for (std::size_t k = 0; k < gradient._colors.size(); ++k) {
            EXPECT_EQ(model().gradient()._colors[k]._color, gradient._colors[k]._color);
            EXPECT_EQ(editor.gradient()._colors[k]._color, gradient._colors[k]._color);
        }
        const std::vector<ColorMap> maps = gradient.allColorMaps();
        EXPECT_TRUE(editor.allColorMaps() == maps);
        EXPECT_TRUE(model().allColorMaps() == maps);
        EXPECT_TRUE(editor.gradientPreview->colorMaps() == maps);
        EXPECT_EQ(model().index(int(gradient._colors.size()) - 1, 3).data().toDouble(),
                  gradient.determineWeights(GradientWeight::Oklab).back());
    }

    int questions = 0;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QString chosenFile;
};

// The history of picks as the user makes it, over a picture of three
// columns: red, green, blue.
class PickHistoryInWindowTest : public GradientEditorInWindowTest
{
protected:
    void SetUp() override
    {
        GradientEditorInWindowTest::SetUp();
        QImage image(3, 1, QImage::Format_RGB32);
        image.setPixelColor(0, 0, Red);
        image.setPixelColor(1, 0, Green);
        image.setPixelColor(2, 0, Blue);
        window.picker->setImage(image);
    }

    QPointF column(int k) const { return at((k + 0.5) / 3.0, 0.5); }

    void click(int k)
    {
        mouse::press(window.picker, column(k));
        mouse::release(window.picker, column(k));
    }

    void key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window.picker, &press);
    }

    QList<QColor> history() const { return window.pickHistoryModel()->colors(); }
    QPointF entry(int index) const { return QRectF(window.pickHistory->swatchRect(index)).center(); }

    const QColor Red{0xff, 0x00, 0x00};
    const QColor Green{0x00, 0xff, 0x00};
    const QColor Blue{0x00, 0x00, 0xff};
};
