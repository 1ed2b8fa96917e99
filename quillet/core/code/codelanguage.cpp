/*
 * Looks languages up in the CodeLanguages table: by enum value for the name and title, and by
 * name, in any case, for the way back.
 */
#include "core/code/codelanguage.h"

namespace quillet {

namespace {

const CodeLanguageEntry &entryOf(CodeLanguage language)
{
    for (const CodeLanguageEntry &entry : CodeLanguages)
        if (entry.language == language)
            return entry;
    // Reached only by a value that has no table entry, which is then named as GLSL.
    return CodeLanguages.front();
}

} // namespace

QString codeLanguageName(CodeLanguage language)
{
    return QString::fromLatin1(entryOf(language).name);
}

QString codeLanguageTitle(CodeLanguage language)
{
    return QString::fromLatin1(entryOf(language).title);
}

std::optional<CodeLanguage> codeLanguageNamed(const QString &name)
{
    for (const CodeLanguageEntry &entry : CodeLanguages)
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.language;
    return std::nullopt;
}

} // namespace quillet
