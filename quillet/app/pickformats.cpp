/*
 * Finds pick formats by name and lists them with an example, both by walking the same table.
 */
#include "app/pickformats.h"

namespace quillet {

std::optional<Representation> pickFormatNamed(const QString &name)
{
    for (const PickFormat &format : PickFormats)
        if (name.compare(QLatin1String(format.name), Qt::CaseInsensitive) == 0)
            return format.representation;
    return std::nullopt;
}

QString pickFormatList(const QColor &example, int decimals)
{
    qsizetype widest = 0;
    for (const PickFormat &format : PickFormats)
        widest = std::max(widest, qsizetype(qstrlen(format.name)));
    QString list;
    // The negative field width pads on the right: float3-call sets it to 11, so vec3 gets 7 spaces
    // before the two fixed ones.
    for (const PickFormat &format : PickFormats)
        list += QStringLiteral("%1  %2\n")
                    .arg(QLatin1String(format.name), -int(widest))
                    .arg(formatRepresentation(format.representation, example, decimals));
    return list;
}

} // namespace quillet
