/*
 * Prepares CSS text for its readers by blanking comments, splitting at separators and finding line
 * numbers. Offsets stay those of the original text throughout.
 */
#include "core/css/csstext.h"

namespace quillet {

qsizetype cssLineAt(const QString &text, qsizetype offset)
{
    return text.left(offset).count(u'\n');
}

QString withoutCssComments(QString text)
{
    qsizetype from = 0;
    while ((from = text.indexOf(QLatin1String("/*"), from)) >= 0) {
        qsizetype end = text.indexOf(QLatin1String("*/"), from + 2);
        // An unclosed comment runs to the end of the text.
        end = end < 0 ? text.size() : end + 2;
        for (qsizetype k = from; k < end; ++k)
            if (text[k] != u'\n')
                text[k] = u' ';
        from = end;
    }
    return text;
}

QList<CssPiece> topLevelCssPieces(const QString &text, qsizetype from, qsizetype to, bool (*separator)(QChar))
{
    QList<CssPiece> pieces;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype k = from; k <= to; ++k) {
        // The comma stands in at `to`, so that no character is read there and the last piece
        // closes.
        const QChar c = k < to ? text[k] : QChar(u',');
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (depth == 0 && (k == to || separator(c))) {
            // Repeated separators give no empty pieces, but the last piece is kept even when
            // empty.
            if (k > start || k == to)
                pieces.push_back({text.mid(start, k - start), start});
            start = k + 1;
        }
    }
    return pieces;
}

bool isCssComma(QChar c)
{
    return c == u',';
}

bool isCssSpace(QChar c)
{
    return c.isSpace();
}

} // namespace quillet
