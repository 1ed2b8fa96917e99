#pragma once

#include <optional>
#include <string_view>

namespace quillet {

// The first img start tag of an HTML text, found in one linear pass.
//
// A full HTML parser costs time that grows with the square of the nesting
// depth and of the attribute count of one element, and frees its tree
// recursively: HTML that any web page can put on the clipboard could freeze
// or crash the program. The image needs none of that tree. The scan follows
// the HTML tokenizer exactly (tags and their attributes, comments, bogus
// comments, doctypes, the raw text of script, style, xmp, iframe, noembed
// and noframes, the escaped text of script, the RCDATA of title and
// textarea, plaintext, CDATA sections) and the few tree-building rules that
// decide whether an img start tag makes an img element:
//   - inside select, start tags other than script, template, input, keygen,
//     textarea and the table tags are dropped, so no img is made there;
//   - inside svg and math, an "image" start tag is a foreign element, while
//     "img" (and the other breakout tags) returns to HTML; the HTML
//     integration points (svg foreignObject, desc and title, math
//     annotation-xml for HTML, the math text elements) hold HTML again;
//   - elsewhere "image" is read as "img".
// The svg and math elements open are tracked by name, and the HTML elements
// open inside their integration points, so that an integration point holds
// HTML until those close; HTML elements elsewhere are not tracked, nor the
// end tags that HTML closes by implication. Where the tree builder moves an
// img (foster parenting out of a table) or a frameset throws the body away,
// the scan still answers the first img tag of the text.
//
// Work and memory are linear in the text. The stack holds one entry per open
// element (elements of one name nested directly share one): the element's
// name as a view into the text, its namespace (svg, math, or HTML inside an
// integration point), whether it is an integration point, a math text
// element or a special HTML element, and how many elements it stands for;
// 24 bytes. An end
// tag looks at most 256 entries down the stack for its own: where it would
// need to look further, the scan throws std::runtime_error rather than
// answer otherwise than a parser would.

struct ImageSourceText {
    // The attribute's value as it stands in the text: character references
    // are not resolved.
    std::string_view raw;
    // '"' or '\'' for a quoted value, '\0' for an unquoted one.
    char quote = '\0';
};

struct ImageTag {
    // The first src attribute of the tag (a repeated one is ignored, as the
    // tokenizer drops repeated attributes). Nothing when there is none.
    std::optional<ImageSourceText> source;
};

// The first img start tag that makes an img element, or nothing. Throws
// std::runtime_error for nesting too deep to follow (see above).
std::optional<ImageTag> firstImageTag(std::string_view html);

} // namespace quillet
