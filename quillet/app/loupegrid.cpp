/*
 * Turns the loupe's block indices into widget rectangles and writes the line of text beneath the
 * blocks.
 */
#include "app/loupegrid.h"

namespace quillet {

QRect LoupeGrid::block(int column, int row) const
{
    // QRect takes inclusive corners, hence the minus 1: at side 100 the edges 0, 6 and 13 make
    // columns 0 to 5 and 6 to 12, with no overlap.
    return QRect(QPoint(edge(column), edge(row)), QPoint(edge(column + 1) - 1, edge(row + 1) - 1));
}

QRect LoupeGrid::square(int size) const
{
    // Size 5 covers blocks 5 to 9.
    const int first = Middle - size / 2;
    const int last = Middle + size / 2;
    return QRect(QPoint(edge(first), edge(first)), QPoint(edge(last + 1) - 1, edge(last + 1) - 1));
}

QString loupeText(QPoint pixel, const std::optional<QColor> &color)
{
    const QString position = QStringLiteral("x %1, y %2").arg(pixel.x()).arg(pixel.y());
    if (!color)
        return position;
    return position + QStringLiteral("  ") + QColor(color->rgb()).name();
}

QString loupeValuesText(QPoint pixel, const Color &values)
{
    return QStringLiteral("x %1, y %2  %3 %4 %5")
        .arg(pixel.x())
        .arg(pixel.y())
        .arg(double(values._color.r), 0, 'g', 4)
        .arg(double(values._color.g), 0, 'g', 4)
        .arg(double(values._color.b), 0, 'g', 4);
}

} // namespace quillet
