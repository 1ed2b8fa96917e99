#pragma once

#include <string>
#include <string_view>

// HTML of the shapes that make a full HTML parser slow or crash it, each about
// `bytes` long and followed by an img whose src is "found": deep nesting of
// one element, deep nesting of formatting elements, and one img with a great
// many attributes before its src.
namespace hostilehtml {

inline std::string repeated(std::string_view unit, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() + unit.size() <= bytes)
        text += unit;
    return text;
}

inline std::string nestedDivs(std::size_t bytes)
{
    return repeated("<div>", bytes) + "<img src=found>";
}

inline std::string nestedFormatting(std::size_t bytes)
{
    return repeated("<b><i><u><s>", bytes) + "<img src=found>";
}

inline std::string manyAttributes(std::size_t bytes)
{
    std::string text = "<img ";
    // Distinct names, as a parser that checks for repeats must compare them all.
    for (unsigned i = 0; text.size() < bytes; ++i) {
        text += 'a';
        text += std::to_string(i);
        text += "=x ";
    }
    return text + "src=found>";
}

inline std::string nestedSvg(std::size_t bytes)
{
    return "<svg>" + repeated("<g>", bytes) + "<img src=found>";
}

} // namespace hostilehtml
