#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace quillet {

// The parts of a CSS text every reader of one needs: comments, lines and
// the pieces between separators.

// The line (from 0) of an offset.
qsizetype cssLineAt(const QString &text, qsizetype offset);

// CSS comments become spaces, so that offsets and line numbers stay.
QString withoutCssComments(QString text);

// The pieces of `text` between separators at the top level (outside
// parentheses), each with its offset.
struct CssPiece {
    QString text;
    qsizetype offset;
};
QList<CssPiece> topLevelCssPieces(const QString &text, qsizetype from, qsizetype to, bool (*separator)(QChar));

bool isCssComma(QChar c);
bool isCssSpace(QChar c);

} // namespace quillet
