#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillet {

// The languages colour maps are written in (View > Map Language, the
// exporter's --format), in the one order every list shows them.
enum class CodeLanguage { GLSL, HLSL, WGSL, C, Python };

struct CodeLanguageEntry {
    CodeLanguage language;
    // As command lines and stored settings name it.
    const char *name;
    // As menus and notices show it.
    const char *title;
};

inline constexpr std::array<CodeLanguageEntry, 5> CodeLanguages{{
    {CodeLanguage::GLSL, "glsl", "GLSL"},
    {CodeLanguage::HLSL, "hlsl", "HLSL"},
    {CodeLanguage::WGSL, "wgsl", "WGSL"},
    {CodeLanguage::C, "c", "C"},
    {CodeLanguage::Python, "python", "Python"},
}};

QString codeLanguageName(CodeLanguage language);
QString codeLanguageTitle(CodeLanguage language);
// The language of that name, in any case; nothing for another text.
std::optional<CodeLanguage> codeLanguageNamed(const QString &name);

} // namespace quillet
