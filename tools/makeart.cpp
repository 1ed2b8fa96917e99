// Writes the program's pictures into a source tree:
//   quillet/default.png     start image: hues, greys and soft gradients to pick from
//   quillet/brannock.ico    window icon, 16 to 256 pixels
//   packaging/icons/<n>.png the desktop menus' icon, 48, 128 and 256 pixels
#include <QBuffer>
#include <QColor>
#include <QConicalGradient>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QImage startImage()
{
    constexpr int Width = 480;
    constexpr int Height = 360;
    QImage image(Width, Height, QImage::Format_RGB32);

    // Hue sweep from left to right; downwards from pastel over full saturation
    // to nearly black.
    constexpr int FieldHeight = 220;
    for (int y = 0; y < FieldHeight; ++y) {
        const double t = y / double(FieldHeight - 1);
        const double saturation = t < 0.5 ? 0.15 + 1.7 * t : 1.0;
        const double value = t < 0.5 ? 1.0 : 1.0 - 1.8 * (t - 0.5);
        for (int x = 0; x < Width; ++x) {
            const double hue = x / double(Width);
            image.setPixelColor(x, y, QColor::fromHsvF(float(hue), float(saturation), float(value)));
        }
    }

    // Sixteen exact grey steps from black to white.
    constexpr int StepsTop = FieldHeight;
    constexpr int StepsHeight = 40;
    for (int y = StepsTop; y < StepsTop + StepsHeight; ++y)
        for (int x = 0; x < Width; ++x) {
            const int level = 17 * (x * 16 / Width);
            image.setPixelColor(x, y, QColor(level, level, level));
        }

    // Pure primaries and secondaries, then white and black.
    constexpr int SwatchTop = StepsTop + StepsHeight;
    constexpr int SwatchHeight = 50;
    const QColor swatches[] = {Qt::red,  Qt::yellow,  Qt::green, Qt::cyan,
                               Qt::blue, Qt::magenta, Qt::white, Qt::black};
    for (int y = SwatchTop; y < SwatchTop + SwatchHeight; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixelColor(x, y, swatches[x * 8 / Width]);

    // A smooth grey ramp with a soft warm-to-cool tint at its ends.
    for (int y = SwatchTop + SwatchHeight; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const double t = x / double(Width - 1);
            image.setPixelColor(x, y, QColor::fromRgbF(float(t), float(t), float(t)));
        }

    // Soft radial glows over the pastel part of the field.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const struct {
        QPointF centre;
        double radius;
        QColor colour;
    } glows[] = {{{90, 60}, 70, QColor(255, 255, 255, 200)},
                 {{300, 140}, 60, QColor(20, 10, 60, 180)},
                 {{420, 50}, 50, QColor(255, 220, 40, 220)}};
    for (const auto &glow : glows) {
        QRadialGradient gradient(glow.centre, glow.radius);
        gradient.setColorAt(0.0, glow.colour);
        QColor edge = glow.colour;
        edge.setAlpha(0);
        gradient.setColorAt(1.0, edge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(glow.centre, glow.radius, glow.radius);
    }
    return image;
}

// A hue wheel with a pick ring on it: the program in one glance.
QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    const double outer = size * 0.47;
    const double inner = size * 0.22;

    QConicalGradient hues(centre, 90);
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.0f, 0.9f, 1.0f));
    QPainterPath ring;
    ring.addEllipse(centre, outer, outer);
    ring.addEllipse(centre, inner, inner);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawPath(ring);
    painter.setBrush(QColor(32, 36, 44));
    painter.drawEllipse(centre, inner, inner);

    // The pick cursor, sitting on the ring at the upper right.
    const double angle = -M_PI / 4;
    const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * (outer + inner) / 2.0;
    const double r = (outer - inner) * 0.42;
    const double line = std::max(1.0, size / 24.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, line * 1.8));
    painter.drawEllipse(at, r, r);
    painter.setPen(QPen(QColor(20, 20, 20), line * 0.8));
    painter.drawEllipse(at, r + line * 0.9, r + line * 0.9);
    return image;
}

void append16(QByteArray &bytes, quint16 value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&value), 2);
}

void append32(QByteArray &bytes, quint32 value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&value), 4);
}

// An icon resource in the classic form: a 32-bit bottom-up bitmap of doubled
// height followed by its 1-bit transparency mask.
QByteArray bitmapEntry(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    const int maskStride = (w + 31) / 32 * 4;
    QByteArray bytes;
    append32(bytes, 40);
    append32(bytes, quint32(w));
    append32(bytes, quint32(2 * h));
    append16(bytes, 1);
    append16(bytes, 32);
    append32(bytes, 0);
    append32(bytes, quint32(w * h * 4 + maskStride * h));
    append32(bytes, 0);
    append32(bytes, 0);
    append32(bytes, 0);
    append32(bytes, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = image.pixel(x, y);
            bytes.append(char(qBlue(pixel)));
            bytes.append(char(qGreen(pixel)));
            bytes.append(char(qRed(pixel)));
            bytes.append(char(qAlpha(pixel)));
        }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        bytes.append(row);
    }
    return bytes;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every size in one file; 256 as PNG, the smaller ones as bitmaps, which every
// reader of the format understands.
QByteArray iconFile(const std::vector<int> &sizes)
{
    std::vector<QByteArray> entries;
    for (const int size : sizes)
        entries.push_back(size >= 256 ? pngBytes(icon(size)) : bitmapEntry(icon(size)));

    QByteArray file;
    append16(file, 0);
    append16(file, 1);
    append16(file, quint16(sizes.size()));
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        file.append(char(size >= 256 ? 0 : size));
        file.append(char(size >= 256 ? 0 : size));
        file.append(char(0));
        file.append(char(0));
        append16(file, 1);
        append16(file, 32);
        append32(file, quint32(entries[i].size()));
        append32(file, offset);
        offset += quint32(entries[i].size());
    }
    for (const auto &entry : entries)
        file.append(entry);
    return file;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE-DIRECTORY\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const bool ok = write(root.filePath(QStringLiteral("quillet/default.png")), pngBytes(startImage()))
                    && write(root.filePath(QStringLiteral("quillet/brannock.ico")),
                             iconFile({16, 24, 32, 48, 64, 128, 256}))
                    && write(root.filePath(QStringLiteral("packaging/icons/48.png")), pngBytes(icon(48)))
                    && write(root.filePath(QStringLiteral("packaging/icons/128.png")), pngBytes(icon(128)))
                    && write(root.filePath(QStringLiteral("packaging/icons/256.png")), pngBytes(icon(256)));
    return ok ? 0 : 1;
}
