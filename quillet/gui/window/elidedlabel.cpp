#include "gui/window/elidedlabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace quillet {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString &text)
{
    // QLabel keeps the text (for accessibility, and for whoever reads it
    // through a QLabel); its size and painting are this class's.
    QLabel::setText(text);
    _update();
    updateGeometry();
    update();
}

void ElidedLabel::setExplanation(const QString &explanation)
{
    _explanation = explanation;
    _update();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, contentsRect().width()));
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int wanted = std::min(metrics.horizontalAdvance(text()), metrics.averageCharWidth() * PreferredCharacters);
    const QMargins m = contentsMargins();
    return {wanted + m.left() + m.right(), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Nothing of the text: the least width the window allows must not
    // depend on what the label says.
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, int(alignment() | Qt::AlignVCenter), palette(), isEnabled(), shownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    _update();
}

void ElidedLabel::_update()
{
    const bool cut = shownText() != text();
    QString tip = cut ? text() : QString();
    if (!_explanation.isEmpty())
        tip = tip.isEmpty() ? _explanation : tip + QStringLiteral("\n\n") + _explanation;
    setToolTip(tip);
}

} // namespace quillet
