#pragma once

#include <QLabel>
#include <QString>

namespace quillet {

// A label of one line for the status bar: it asks for no more room than a
// short text needs, and for none of it as its minimum, so no message can
// widen the window; it shows what fits, ended by "…",
// with the whole text in its tooltip (above its own explanation, if it has
// one).
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    // The most characters' width it asks for.
    static constexpr int PreferredCharacters = 48;

    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    // What the label is for, in the tooltip whether or not the text fits.
    void setExplanation(const QString &explanation);
    // The text as it is painted at the label's width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _update();

    QString _explanation;
};

} // namespace quillet
