/*
 * Offers one or two texts for a colour copied from code: the trimmed text, then a rewritten form.
 * The list starts with the trimmed text, and each failed check returns it as it stands, so the
 * result is never empty.
 */
#include "core/colortext.h"

#include "core/css/cssnumber.h"

#include <algorithm>

namespace quillet {

namespace {

QString withoutTrailingSeparators(QString text)
{
    text = text.trimmed();
    // Trims after each cut, so separators with spaces between them, as in "x ; ,", all go.
    while (text.endsWith(u';') || text.endsWith(u','))
        text = text.chopped(1).trimmed();
    return text;
}

// "1.0f" as "1.0": a C or HLSL literal's suffix.
QString withoutFloatSuffix(QString number)
{
    if (number.endsWith(u'f') || number.endsWith(u'F'))
        number.chop(1);
    return number;
}

} // namespace

QStringList colorTextCandidates(const QString &text)
{
    const QString trimmed = withoutTrailingSeparators(text);
    QStringList candidates{trimmed};
    const auto bracket = std::find_if(trimmed.cbegin(), trimmed.cend(),
                                      [](QChar c) { return c == u'(' || c == u'{' || c == u'['; });
    if (bracket == trimmed.cend())
        return candidates;
    const qsizetype open = bracket - trimmed.cbegin();
    const QChar close = *bracket == u'(' ? u')' : *bracket == u'{' ? u'}' : u']';
    // The text must end with the matching bracket: "vec3(1, 0, 0) * 2" is not rewritten.
    if (!trimmed.endsWith(close))
        return candidates;
    const std::optional<QString> name = asciiLower(trimmed.left(open).trimmed());
    if (!name)
        return candidates;
    QStringList numbers;
    // The length leaves out both brackets: "(1,2,3)" has size 7 and open 0, so 5 characters are
    // taken from index 1.
    for (const QString &part : trimmed.mid(open + 1, trimmed.size() - open - 2).split(u',')) {
        const QString number = withoutFloatSuffix(part.trimmed());
        // One part that is not a number to its very end rules out the rewrite.
        if (scanCssNumber(number, 0) != number.size())
            return candidates;
        numbers << number;
    }
    if (numbers.size() != 3 && numbers.size() != 4)
        return candidates;
    numbers = numbers.mid(0, 3);
    static const QStringList Constructors{QStringLiteral("vec3"),   QStringLiteral("vec4"),  QStringLiteral("float3"),
                                          QStringLiteral("float4"), QStringLiteral("half3"), QStringLiteral("half4")};
    QString form;
    // Other names before the bracket, such as rgb(, and braces with a name in front match neither
    // branch, so form stays empty.
    if ((*bracket == u'(' && Constructors.contains(*name)) || (*bracket == u'{' && name->isEmpty()))
        form = QStringLiteral("vec3(%1)").arg(numbers.join(QStringLiteral(", ")));
    else if (name->isEmpty())
        form = QStringLiteral("[%1]").arg(numbers.join(QStringLiteral(", ")));
    // Keeps a text that is already in the target form from being listed twice; "vec3(1,0,0)" still
    // gains its spaced form.
    if (!form.isEmpty() && form != trimmed)
        candidates << form;
    return candidates;
}

} // namespace quillet
