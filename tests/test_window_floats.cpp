#include "windowfixture.h"

#include <QFileInfo>
#include "core/colormath/srgbcurve.h"

namespace {

// An 8K texture at 16 bits a channel: 512 MiB decoded, over Qt's default
// limit of 128 MB. The build makes it once, beside the tests
// (make_flat_png.py): a flat picture compresses to little on disk.
TEST_F(MainWindowTest, OpenTakesAnEightKSixteenBitImage)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/texture-8k-16bit.png");
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    window.setImageFileChooser([&] { return path; });
    window.open();
    ASSERT_EQ(window.picker->image().size(), QSize(8192, 8192)) << window.noticeLabel()->text().toStdString();
    mouse::press(window.picker, at(0.5, 0.5));
    EXPECT_EQ(window.picker->color().rgba64(), QColor::fromRgba64(0x1234, 0xabcd, 0x5678).rgba64());
}

// A PFM of one row, little-endian, written as the format has it.
QByteArray pfmRow(const std::vector<std::array<float, 3>> &pixels)
{
    QByteArray bytes = "PF\n" + QByteArray::number(qsizetype(pixels.size())) + " 1\n-1.0\n";
    for (const auto &pixel : pixels)
        for (const float v : pixel)
            bytes.append(reinterpret_cast<const char *>(&v), 4);
    return bytes;
}

// A float picture's picks carry its values, unclamped, to the code forms
// and, encoded, to the stops; the exposure changes what shows, never the
// values; NaN shows magenta, is written as no GLSL, and is no stop.
TEST_F(CodeTableTest, FloatPicturesArePickedAsTheyAre)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::array<float, 3>> pixels{{0.0f, 1.0f, 4.25f}, {4.25f, 1.5f, 0.03f}, {1e-4f, 0.1f, 1e5f},
                                                    {65504.0f, 0.5f, 0.25f}, {nan, 0.0f, 0.0f}, {inf, 1.0f, 1.0f}};
    const QString path = writeFile(QStringLiteral("render.pfm"), pfmRow(pixels));
    ASSERT_TRUE(window.openImage(path));
    ASSERT_TRUE(window.picker->picture().isFloat());
    EXPECT_TRUE(window.exposure()->isEnabled());
    EXPECT_EQ(window.valuesLabel()->text(), QStringLiteral("Linear values of a float picture"));
    const auto centreOf = [&](int x) { return at((x + 0.5) / double(pixels.size()), 0.5); };
    const auto pickAt = [&](int x) {
        mouse::press(window.picker, centreOf(x));
        mouse::release(window.picker, centreOf(x));
    };

    for (const double exposure : {0.0, -2.0, 10.0 / 3.0}) {
        window.exposure()->setValue(exposure);
        EXPECT_DOUBLE_EQ(window.picker->exposure(), exposure);
        for (const double zoom : {1.0, 3.0}) {
            window.picker->fit();
            window.picker->setZoom(zoom, centreOf(1));
            const QPointF onSecond = centreOf(1);
            const std::optional<QPoint> pixel = window.picker->imagePixelAt(onSecond);
            ASSERT_TRUE(pixel);
            mouse::press(window.picker, onSecond);
            mouse::release(window.picker, onSecond);
            const glm::vec3 expected(pixels[std::size_t(pixel->x())][0], pixels[std::size_t(pixel->x())][1],
                                     pixels[std::size_t(pixel->x())][2]);
            EXPECT_EQ(window.picker->pickedValue()._color, expected) << "zoom " << zoom;
            // What is drawn is what is picked, at this exposure.
            EXPECT_EQ(window.picker->color(), quillet::Picture::shownColor(Color(expected.r, expected.g, expected.b), exposure));
            EXPECT_EQ(window.picker->image().pixelColor(*pixel), window.picker->color());
        }
        window.picker->fit();
    }
    // Three steps of Brighter make a whole stop, to the bit.
    window.exposure()->setValue(0.0);
    for (int step = 0; step < 3; ++step)
        window.actionExposureUp->trigger();
    EXPECT_EQ(window.picker->exposure(), 1.0);
    // E and Shift+E, keys desktops leave to programs (Ctrl+Alt+arrows
    // switch workspaces), pressed over the picker.
    EXPECT_EQ(window.actionExposureUp->shortcut(), QKeySequence(Qt::Key_E));
    EXPECT_EQ(window.actionExposureDown->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_E));
    QTest::keyClick(window.picker, Qt::Key_E, Qt::ShiftModifier);
    QTest::keyClick(window.picker, Qt::Key_E, Qt::ShiftModifier);
    QTest::keyClick(window.picker, Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(window.picker->exposure(), 0.0);
    QTest::keyClick(window.picker, Qt::Key_E);
    EXPECT_NEAR(window.picker->exposure(), 1.0 / 3.0, 1e-12);
    window.exposure()->setValue(0.0);
    pickAt(1);
    EXPECT_EQ(value(0), QStringLiteral("vec3(4.25, 1.50, 0.03)"));
    pickAt(2);
    EXPECT_EQ(value(0), QStringLiteral("vec3(1.00e-4, 0.10, 100000.00)"));
    EXPECT_EQ(value(5), QStringLiteral("[1.00e-4, 0.10, 100000.00]"));

    // The stop takes the values encoded by the sRGB curve.
    window.gradientEditor->tableView->setCurrentIndex(window.gradientEditor->gradientModel()->index(0, 0));
    window.actionInsertStopBefore->trigger();
    const Color stop = window.gradientDocument()->stops().front();
    EXPECT_NEAR(stop._color.r, 12.92 * 1e-4, 1e-7);
    EXPECT_NEAR(stop._color.b, 1.055 * std::pow(1e5, 1 / 2.4) - 0.055, 1e-2);

    // 3 x 3 averages in float: the pixel and its neighbours in the row.
    window.actionSample3->trigger();
    pickAt(1);
    EXPECT_FLOAT_EQ(window.picker->pickedValue()._color.g, float((1.0 + 1.5 + 0.1) / 3.0));
    window.actionSamplePoint->trigger();

    // NaN: magenta, no GLSL, no stop.
    pickAt(4);
    EXPECT_EQ(window.picker->color(), QColor(255, 0, 255));
    EXPECT_EQ(value(0), QStringLiteral("not a number"));
    EXPECT_EQ(value(5), QStringLiteral("[float('nan'), 0.00, 0.00]"));
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    window.copyComboBox->setCurrentIndex(0);
    window.actionCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(window.noticeLabel()->text().contains(QStringLiteral("nothing copied"))) << window.noticeLabel()->text().toStdString();
    const std::size_t count = window.gradientDocument()->stops().size();
    window.actionInsertStopAfter->trigger();
    EXPECT_EQ(window.gradientDocument()->stops().size(), count);
    EXPECT_EQ(window.noticeLabel()->text(), QStringLiteral("The picked value is not a number or infinite: it cannot be a stop"));
    // Compared with a swatch, it has no contrast: not the magenta's.
    ASSERT_GT(window.pickHistory->swatchRect(1).width(), 0);
    const QPointF swatch = window.pickHistory->swatchRect(1).center();
    mouse::send(window.pickHistory, QEvent::MouseButtonPress, swatch, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    mouse::send(window.pickHistory, QEvent::MouseButtonRelease, swatch, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(window.statusBarParts()->contrastLabel()->text(), QStringLiteral("no contrast for a value that is not a number"));
    pickAt(5);
    EXPECT_EQ(window.picker->color(), QColor(255, 255, 255));

    // The loupe names the centre pixel's values.
    EXPECT_EQ(window.loupe->text(), QStringLiteral("x 5, y 0  inf 1 1"));

    // The history keeps the values: the white of the sun's 4.25 comes back
    // from its swatch with them.
    pickAt(1);
    pickAt(3);
    const QList<std::optional<Color>> kept = window.pickHistoryModel()->values();
    int sun = -1;
    for (int k = 0; k < kept.size(); ++k)
        if (kept[k] && kept[k]->_color == glm::vec3(4.25f, 1.5f, 0.03f))
            sun = k;
    ASSERT_GE(sun, 0);
    mouse::press(window.pickHistory, QRectF(window.pickHistory->swatchRect(sun)).center());
    mouse::release(window.pickHistory, QRectF(window.pickHistory->swatchRect(sun)).center());
    EXPECT_EQ(window.picker->pickedValue()._color, glm::vec3(4.25f, 1.5f, 0.03f));
    EXPECT_EQ(value(0), QStringLiteral("vec3(4.25, 1.50, 0.03)"));
}

// Float and half-float TIFF come through Qt's TIFF plugin as float
// pictures, their values as stored.
TEST_F(CodeTableTest, FloatTiffPicturesOpenAsFloats)
{
    for (const QImage::Format format : {QImage::Format_RGBA32FPx4, QImage::Format_RGBA16FPx4}) {
        QImage image(2, 1, format);
        image.setPixelColor(0, 0, QColor::fromRgbF(4.25f, 0.5f, 0.125f));
        image.setPixelColor(1, 0, QColor::fromRgbF(0.0f, 1.0f, 2.0f));
        const QString path = files.filePath(QStringLiteral("render-%1.tif").arg(int(format)));
        QImageWriter writer(path, "tiff");
        if (!writer.write(image))
            GTEST_SKIP() << "no TIFF writer for float pictures here: " << writer.errorString().toStdString();
        ASSERT_TRUE(window.openImage(path));
        ASSERT_TRUE(window.picker->picture().isFloat());
        mouse::press(window.picker, at(0.25, 0.5));
        mouse::release(window.picker, at(0.25, 0.5));
        EXPECT_EQ(window.picker->pickedValue()._color, glm::vec3(4.25f, 0.5f, 0.125f)) << "format " << format;
        EXPECT_EQ(value(0), QStringLiteral("vec3(4.25, 0.50, 0.13)"));
    }
}

// Linear Values: an 8-bit picture's fraction forms decoded by the sRGB
// curve, hex as it is; the status bar says which values show.
TEST_F(CodeTableTest, LinearValuesDecodeEightBitPictures)
{
    mouse::press(window.picker, at(0.75, 0.5));
    mouse::release(window.picker, at(0.75, 0.5));
    EXPECT_EQ(window.valuesLabel()->text(), QStringLiteral("sRGB values"));
    EXPECT_FALSE(window.exposure()->isEnabled());
    const QString encoded = value(0);
    window.actionLinearValues->trigger();
    EXPECT_EQ(window.valuesLabel()->text(), QStringLiteral("Linear values (sRGB decoded)"));
    const auto decoded = [](int byte) { return QString::number(quillet::srgbToLinear(byte / 255.0), 'f', 2); };
    EXPECT_EQ(value(0), QStringLiteral("vec3(%1, %2, %3)").arg(decoded(0xc0), decoded(0xff), decoded(0xee)));
    EXPECT_EQ(value(8), QStringLiteral("#c0ffee"));
    window.actionLinearValues->trigger();
    EXPECT_EQ(value(0), encoded);
}

} // namespace
