#include "intake/htmlscan.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillet {

namespace {


constexpr bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// What ends a tag name, an attribute name or an unquoted value.
enum : std::uint8_t { Space = 1, Slash = 2, Greater = 4, Equals = 8 };

struct CharacterClassTable {
    // A plain array: indexing it is no call even in unoptimised builds.
    std::uint8_t classes[256] = {};

    constexpr CharacterClassTable()
    {
        // The input stream turns CR into LF before the tokenizer sees it.
        for (const char c : {'\t', '\n', '\f', ' ', '\r'})
            classes[std::uint8_t(c)] = Space;
        classes[std::uint8_t('/')] = Slash;
        classes[std::uint8_t('>')] = Greater;
        classes[std::uint8_t('=')] = Equals;
    }
};

constexpr CharacterClassTable CharacterClassesTable;
constexpr const std::uint8_t *CharacterClasses = CharacterClassesTable.classes;

bool hasUpper(std::string_view name)
{
    for (const char c : name)
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

// Whether name, in any letter case, is the lower-case word.
bool sameFolded(std::string_view name, std::string_view word)
{
    if (name.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(name[i]) != word[i])
            return false;
    return true;
}

// Whether text at `at` is `word` in any letter case (word in lower case).
bool startsWithFolded(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(text[at + i]) != word[i])
            return false;
    return true;
}

// Tag names are short: a plain loop beats a call of memcmp.
inline bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A short list of lower-case names, with the set of their first letters so
// that most names are refused without a comparison.
template <std::size_t N>
struct NameSet {
    std::array<std::string_view, N> names;
    std::uint32_t firstLetters = 0;

    constexpr NameSet(const std::array<std::string_view, N> &list)
        : names(list)
    {
        for (const std::string_view name : list)
            firstLetters |= letterBit(name[0]);
    }

    static constexpr std::uint32_t letterBit(char c) { return c >= 'a' && c <= 'z' ? 1u << (c - 'a') : 0u; }

    bool contains(std::string_view name) const
    {
        if (name.empty() || !(firstLetters & letterBit(name[0])))
            return false;
        for (const std::string_view n : names)
            if (sameName(name, n))
                return true;
        return false;
    }
};


// Start tags that end svg or math content and are read as HTML again.
constexpr NameSet<44> BreakoutTags{std::array<std::string_view, 44>{
    "b",     "big",  "blockquote", "body",   "br",     "center", "code", "dd",   "div",  "dl",  "dt",
    "em",    "embed", "h1",        "h2",     "h3",     "h4",     "h5",   "h6",   "head", "hr",  "i",
    "img",   "li",   "listing",    "menu",   "meta",   "nobr",   "ol",   "p",    "pre",  "ruby", "s",
    "small", "span", "strike",     "strong", "sub",    "sup",    "table", "tt",  "u",    "ul",  "var"}};

// Start tags that end a select element: it closes, and they are read anew.
constexpr NameSet<11> SelectEnders{std::array<std::string_view, 11>{
    "caption", "input", "keygen", "table", "tbody", "td", "textarea", "tfoot", "th", "thead", "tr"}};

// HTML start tags that never make the current node: elements without
// content, and html, head and body, which are open already.
constexpr NameSet<21> NeverCurrent{std::array<std::string_view, 21>{
    "area", "base",  "basefont", "bgsound", "body",   "br",   "col",  "embed", "frame",  "head", "hr",
    "html", "image", "img",      "input",   "keygen", "link", "meta", "param", "source", "track"}};

// HTML start tags that make an image, open svg, math or select, or change
// how the text after them reads.
constexpr NameSet<14> HtmlTagsThatMatter{std::array<std::string_view, 14>{
    "iframe", "image", "img", "math", "noembed", "noframes", "plaintext", "script", "select", "style", "svg",
    "textarea", "title", "xmp"}};

constexpr NameSet<5> RawTextTags{std::array<std::string_view, 5>{"iframe", "noembed", "noframes", "style", "xmp"}};

constexpr NameSet<5> MathTextIntegrationPoints{std::array<std::string_view, 5>{"mi", "mn", "mo", "ms", "mtext"}};

// The HTML elements of the special category: an end tag of another name
// stops at them and closes nothing.
constexpr NameSet<82> SpecialHtmlElements{std::array<std::string_view, 82>{
    "address", "applet",   "area",     "article",  "aside",    "base",     "basefont", "bgsound",  "blockquote",
    "body",    "br",       "button",   "caption",  "center",   "col",      "colgroup", "dd",       "details",
    "dir",     "div",      "dl",       "dt",       "embed",    "fieldset", "figcaption", "figure", "footer",
    "form",    "frame",    "frameset", "h1",       "h2",       "h3",       "h4",       "h5",       "h6",
    "head",    "header",   "hgroup",   "hr",       "html",     "iframe",   "img",      "input",    "keygen",
    "li",      "link",     "listing",  "main",     "marquee",  "menu",     "meta",     "nav",      "noembed",
    "noframes", "noscript", "object",  "ol",       "p",        "param",    "plaintext", "pre",     "script",
    "search",  "section",  "select",   "source",   "style",    "summary",  "table",    "tbody",    "td",
    "template", "textarea", "tfoot",   "th",       "thead",    "title",    "tr",       "track",    "ul",
    "wbr"}};

// Element names as the text spells them, in any letter case.
bool sameElementName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

struct Attribute {
    std::string_view raw;
    char quote = '\0';
};

// One tag as the tokenizer reads it. Only the attributes that decide
// something here are kept, each at its first occurrence.
struct Tag {
    std::string_view name; // in lower case: the text itself, or a lowered copy
    std::string_view spelled; // as the text has it
    bool selfClosing = false;
    std::optional<Attribute> src;
    bool fontAttribute = false; // color, face or size: a font that breaks out
    std::optional<Attribute> encoding;
};

class Scanner
{
public:
    explicit Scanner(std::string_view html)
        : _text(html)
    {
    }

    std::optional<ImageTag> run();

private:
    enum class Namespace : std::uint8_t { Svg, Math, Html };

    // An open svg or math element, or an HTML element open inside an
    // integration point (which holds HTML). HTML elements outside svg and
    // math are not tracked.
    struct ForeignElement {
        // As the text spells it: compared by its letters in any case.
        std::string_view name;
        Namespace space;
        bool integration;
        // math mi, mo, mn, ms, mtext: mglyph and malignmark stay math there.
        bool mathText;
        // An HTML element of the special category.
        bool special = false;
        // Elements of one name nested in one another share an entry, so
        // megabytes of nesting take no memory to speak of.
        std::uint32_t count = 1;
    };

    // How far an end tag looks down the open elements for its own. Past it
    // the scan gives up rather than answer otherwise than a parser would.
    static constexpr std::size_t Reach = 256;

    // Reads a tag from _at, which is just after "<" or "</". False when the
    // text ends inside it: such a tag is no tag at all.
    bool readTag(Tag &tag);
    void readAttributes(Tag &tag, bool &complete);
    void keepAttribute(Tag &tag, std::string_view name, Attribute value);
    // The first position from `at` on whose character is of one of the
    // classes `stops`, or the end.
    std::size_t skip(std::size_t at, std::uint8_t stops) const;
    std::size_t skipSpaces(std::size_t at) const;

    std::optional<ImageTag> startTag(const Tag &tag);
    void endTag(const Tag &tag);
    void endHtmlTag(const Tag &tag);
    void pushForeign(const Tag &tag, Namespace space);
    void pushHtml(const Tag &tag);
    // Closes the open element at `i` and everything above it.
    void closeFrom(std::size_t i);
    [[noreturn]] static void tooDeep();

    // The text states after a start tag; each returns at the end tag that
    // ends it, or at the end of the text.
    void skipRawText(std::string_view name);
    void skipScript();
    // Whether "</name" followed by a delimiter starts at _at.
    bool atEndTagOf(std::string_view name) const;
    bool atDelimiterAfter(std::size_t at) const;
    // Reads the end tag at _at (which starts with "</") and discards it.
    void consumeEndTag();

    void skipComment();
    void skipTo(char c);

    // The current node is an svg or math element that is no integration point.
    bool foreignContent() const
    {
        return !_foreign.empty() && !_foreign.back().integration && _foreign.back().space != Namespace::Html;
    }

    std::string_view _text;
    std::size_t _at = 0;
    bool _inSelect = false;
    bool _plainText = false;
    // Templates open since one opened inside a select: the select is
    // current again when the last of them closes.
    std::uint32_t _templatesInSelect = 0;
    std::vector<ForeignElement> _foreign;
    std::string _tagName;
};

std::optional<ImageTag> Scanner::run()
{
    const std::size_t n = _text.size();
    while (!_plainText) {
        const std::size_t open = _text.find('<', _at);
        if (open == std::string_view::npos || open + 1 >= n)
            return std::nullopt;
        _at = open + 1;
        const char c = _text[_at];
        if (c == '!') {
            ++_at;
            if (_text.substr(_at, 2) == "--") {
                _at += 2;
                skipComment();
            } else if (!_foreign.empty() && _foreign.back().space != Namespace::Html
                       && _text.substr(_at, 7) == "[CDATA[") {
                // CDATA sections exist only where an svg or math element is
                // the current node.
                const std::size_t end = _text.find("]]>", _at + 7);
                _at = end == std::string_view::npos ? n : end + 3;
            } else {
                // A doctype or a bogus comment: both end at the first ">".
                skipTo('>');
            }
        } else if (c == '/') {
            ++_at;
            if (_at >= n)
                return std::nullopt;
            if (isAlpha(_text[_at])) {
                Tag tag;
                if (!readTag(tag))
                    return std::nullopt;
                endTag(tag);
            } else if (_text[_at] == '>') {
                ++_at;
            } else {
                skipTo('>');
            }
        } else if (c == '?') {
            skipTo('>');
        } else if (isAlpha(c)) {
            Tag tag;
            if (!readTag(tag))
                return std::nullopt;
            if (std::optional<ImageTag> image = startTag(tag))
                return image;
        }
        // Any other character after "<" leaves it as text.
    }
    return std::nullopt;
}

void Scanner::skipTo(char c)
{
    const std::size_t end = _text.find(c, _at);
    _at = end == std::string_view::npos ? _text.size() : end + 1;
}

void Scanner::skipComment()
{
    // "<!-->" and "<!--->" end at once; otherwise "-->" or "--!>" ends it.
    if (_text.substr(_at, 1) == ">") {
        _at += 1;
        return;
    }
    if (_text.substr(_at, 2) == "->") {
        _at += 2;
        return;
    }
    for (std::size_t dashes = _text.find("--", _at); dashes != std::string_view::npos;
         dashes = _text.find("--", dashes + 1)) {
        if (_text.substr(dashes + 2, 1) == ">") {
            _at = dashes + 3;
            return;
        }
        if (_text.substr(dashes + 2, 2) == "!>") {
            _at = dashes + 4;
            return;
        }
    }
    _at = _text.size();
}

std::size_t Scanner::skip(std::size_t at, std::uint8_t stops) const
{
    // Table look-ups and a plain pointer: this loop meets every byte of a
    // tag, and stays quick in unoptimised, instrumented builds too.
    const char *text = _text.data();
    const std::size_t n = _text.size();
    while (at < n && !(CharacterClasses[std::uint8_t(text[at])] & stops))
        ++at;
    return at;
}

std::size_t Scanner::skipSpaces(std::size_t at) const
{
    const char *text = _text.data();
    const std::size_t n = _text.size();
    while (at < n && (CharacterClasses[std::uint8_t(text[at])] & Space))
        ++at;
    return at;
}

bool Scanner::readTag(Tag &tag)
{
    const std::size_t start = _at;
    _at = skip(_at, Space | Slash | Greater);
    tag.name = _text.substr(start, _at - start);
    tag.spelled = tag.name;
    if (hasUpper(tag.name)) {
        _tagName.assign(tag.name);
        for (char &c : _tagName)
            c = lower(c);
        tag.name = _tagName;
    }
    bool complete = false;
    readAttributes(tag, complete);
    return complete;
}

void Scanner::keepAttribute(Tag &tag, std::string_view name, Attribute value)
{
    // Most names differ in length from all of these.
    if (sameFolded(name, "src")) {
        if (!tag.src)
            tag.src = value;
    } else if (sameFolded(name, "color") || sameFolded(name, "face") || sameFolded(name, "size")) {
        tag.fontAttribute = true;
    } else if (sameFolded(name, "encoding")) {
        if (!tag.encoding)
            tag.encoding = value;
    }
}

void Scanner::readAttributes(Tag &tag, bool &complete)
{
    const std::size_t n = _text.size();
    while (_at < n) {
        const char c = _text[_at];
        if (CharacterClasses[std::uint8_t(c)] & Space) {
            _at = skipSpaces(_at);
            continue;
        }
        if (c == '>') {
            ++_at;
            complete = true;
            return;
        }
        if (c == '/') {
            ++_at;
            if (_at < n && _text[_at] == '>') {
                ++_at;
                tag.selfClosing = true;
                complete = true;
                return;
            }
            continue;
        }
        // An attribute name; a leading "=" belongs to it.
        const std::size_t nameStart = _at;
        _at = skip(_at + 1, Space | Slash | Greater | Equals);
        const std::string_view name = _text.substr(nameStart, _at - nameStart);
        _at = skipSpaces(_at);
        if (_at >= n || _text[_at] != '=') {
            keepAttribute(tag, name, {});
            continue;
        }
        _at = skipSpaces(_at + 1);
        if (_at >= n)
            return;
        Attribute value;
        const char first = _text[_at];
        if (first == '"' || first == '\'') {
            const std::size_t close = _text.find(first, _at + 1);
            if (close == std::string_view::npos)
                return;
            value = {_text.substr(_at + 1, close - _at - 1), first};
            _at = close + 1;
        } else if (first == '>') {
            // A missing value: the tag ends here with an empty one.
        } else {
            const std::size_t start = _at;
            _at = skip(_at, Space | Greater);
            value = {_text.substr(start, _at - start), '\0'};
        }
        keepAttribute(tag, name, value);
    }
}

bool Scanner::atDelimiterAfter(std::size_t at) const
{
    return at < _text.size() && (CharacterClasses[std::uint8_t(_text[at])] & (Space | Slash | Greater));
}

bool Scanner::atEndTagOf(std::string_view name) const
{
    return _text.substr(_at, 2) == "</" && startsWithFolded(_text, _at + 2, name)
           && atDelimiterAfter(_at + 2 + name.size());
}

void Scanner::consumeEndTag()
{
    _at += 2;
    Tag tag;
    if (!readTag(tag))
        _at = _text.size();
}

void Scanner::skipRawText(std::string_view name)
{
    for (;;) {
        const std::size_t open = _text.find("</", _at);
        if (open == std::string_view::npos) {
            _at = _text.size();
            return;
        }
        _at = open;
        if (atEndTagOf(name)) {
            consumeEndTag();
            return;
        }
        _at = open + 2;
    }
}

void Scanner::skipScript()
{
    // Script data, and its escaped and double-escaped text: "<!--" escapes,
    // "<script" inside the escape escapes twice, "</script" undoes that, and
    // "-->" ends either escape. Only "</script" outside a double escape ends
    // the element.
    enum { Data, Escaped, DoubleEscaped } state = Data;
    int dashes = 0; // consecutive "-" just read inside an escape
    const std::size_t n = _text.size();
    while (_at < n) {
        const char c = _text[_at];
        if (state == Data) {
            const std::size_t open = _text.find('<', _at);
            if (open == std::string_view::npos)
                break;
            _at = open;
            if (atEndTagOf("script")) {
                consumeEndTag();
                return;
            }
            if (_text.substr(_at, 4) == "<!--") {
                _at += 4;
                state = Escaped;
                dashes = 2;
                continue;
            }
            ++_at;
            continue;
        }
        if (c == '-') {
            ++dashes;
            ++_at;
            continue;
        }
        if (c == '>' && dashes >= 2) {
            state = Data;
            ++_at;
            continue;
        }
        dashes = 0;
        if (c == '<') {
            if (state == Escaped && atEndTagOf("script")) {
                consumeEndTag();
                return;
            }
            if (state == Escaped && startsWithFolded(_text, _at + 1, "script") && atDelimiterAfter(_at + 7)) {
                state = DoubleEscaped;
                _at += 7;
                continue;
            }
            if (state == DoubleEscaped && atEndTagOf("script")) {
                state = Escaped;
                _at += 8;
                continue;
            }
        }
        ++_at;
    }
    _at = n;
}

void Scanner::pushForeign(const Tag &tag, Namespace space)
{
    if (tag.selfClosing)
        return;
    bool integration = false;
    bool mathText = false;
    if (space == Namespace::Svg) {
        integration = sameName(tag.name, "foreignobject") || sameName(tag.name, "desc") || sameName(tag.name, "title");
    } else if (sameName(tag.name, "annotation-xml")) {
        if (tag.encoding) {
            std::string encoding;
            for (const char c : tag.encoding->raw)
                encoding.push_back(lower(c));
            integration = encoding == "text/html" || encoding == "application/xhtml+xml";
        }
    } else {
        mathText = integration = MathTextIntegrationPoints.contains(tag.name);
    }
    if (!integration && !_foreign.empty() && !_foreign.back().integration && _foreign.back().space == space
        && sameElementName(_foreign.back().name, tag.spelled) && _foreign.back().count < UINT32_MAX) {
        ++_foreign.back().count;
        return;
    }
    _foreign.push_back({tag.spelled, space, integration, mathText});
}

void Scanner::pushHtml(const Tag &tag)
{
    if (!_foreign.empty() && _foreign.back().space == Namespace::Html
        && sameElementName(_foreign.back().name, tag.spelled) && _foreign.back().count < UINT32_MAX) {
        ++_foreign.back().count;
        return;
    }
    _foreign.push_back({tag.spelled, Namespace::Html, false, false, SpecialHtmlElements.contains(tag.name)});
}

void Scanner::closeFrom(std::size_t i)
{
    _foreign.resize(i + 1);
    if (--_foreign.back().count == 0)
        _foreign.pop_back();
}

void Scanner::tooDeep()
{
    throw std::runtime_error("the HTML nests svg, math and their HTML more than " + std::to_string(Reach)
                             + " elements deep around an end tag: too deep to read");
}

std::optional<ImageTag> Scanner::startTag(const Tag &tag)
{
    const std::string_view name = tag.name;
    if (_inSelect) {
        if (sameName(name, "select")) {
            _inSelect = false;
            return std::nullopt;
        }
        if (sameName(name, "template")) {
            // Its content is read as body content again, until it closes.
            _inSelect = false;
            _templatesInSelect = 1;
            return std::nullopt;
        }
        if (sameName(name, "script")) {
            skipScript();
            return std::nullopt;
        }
        if (!SelectEnders.contains(name))
            return std::nullopt; // dropped, img and image included
        _inSelect = false;
    }

    if (!_foreign.empty() && _foreign.back().mathText && (sameName(name, "mglyph") || sameName(name, "malignmark"))) {
        pushForeign(tag, Namespace::Math);
        return std::nullopt;
    }
    if (foreignContent()) {
        const bool breakout = BreakoutTags.contains(name) || (sameName(name, "font") && tag.fontAttribute);
        if (!breakout) {
            pushForeign(tag, _foreign.back().space);
            return std::nullopt;
        }
        while (!_foreign.empty() && !_foreign.back().integration && _foreign.back().space != Namespace::Html)
            _foreign.pop_back();
    }

    if (_templatesInSelect > 0 && sameName(name, "template"))
        ++_templatesInSelect;
    // Most tags are none of those below: one look-up settles them. Inside an
    // integration point, the HTML element they open is the current node
    // until its end tag.
    if (!HtmlTagsThatMatter.contains(name)) {
        if (!_foreign.empty() && !NeverCurrent.contains(name))
            pushHtml(tag);
        return std::nullopt;
    }
    if (sameName(name, "img") || sameName(name, "image"))
        return ImageTag{tag.src ? std::optional<ImageSourceText>(ImageSourceText{tag.src->raw, tag.src->quote})
                                : std::nullopt};
    if (sameName(name, "svg"))
        pushForeign(tag, Namespace::Svg);
    else if (sameName(name, "math"))
        pushForeign(tag, Namespace::Math);
    else if (sameName(name, "select"))
        _inSelect = true;
    // A self-closing "/>" changes nothing for these: their text follows all
    // the same.
    if (sameName(name, "script"))
        skipScript();
    else if (RawTextTags.contains(name) || sameName(name, "title") || sameName(name, "textarea"))
        skipRawText(std::string(name)); // a copy: the name may live in _tagName, which the end tag reuses
    else if (sameName(name, "plaintext"))
        _plainText = true;
    return std::nullopt;
}

void Scanner::endTag(const Tag &tag)
{
    if (_templatesInSelect > 0 && sameName(tag.name, "template")) {
        if (--_templatesInSelect == 0)
            _inSelect = true;
        return;
    }
    if (_inSelect) {
        // Table end tags end it only inside a table, which is not tracked.
        if (sameName(tag.name, "select"))
            _inSelect = false;
        return;
    }
    if (_foreign.empty())
        return;
    if (_foreign.back().space == Namespace::Html) {
        endHtmlTag(tag);
        return;
    }
    // The nearest open svg or math element of that name, walking down as
    // long as no HTML element lies between (below the outermost one lies
    // the HTML around it): the HTML rules then apply, which close nothing
    // of svg or math.
    for (std::size_t i = _foreign.size(), looked = 0; i-- > 0; ++looked) {
        if (looked == Reach)
            tooDeep();
        if (_foreign[i].space == Namespace::Html)
            return;
        if (sameElementName(_foreign[i].name, tag.spelled)) {
            closeFrom(i);
            return;
        }
    }
}

void Scanner::endHtmlTag(const Tag &tag)
{
    // HTML rules inside an integration point, which is special and a scope
    // boundary: the end tag closes the nearest HTML element of its name
    // above it. An end tag of a special name looks past any element for
    // its own; one of another name stops at the first special element.
    const bool special = SpecialHtmlElements.contains(tag.name);
    for (std::size_t i = _foreign.size(), looked = 0; i-- > 0; ++looked) {
        if (looked == Reach)
            tooDeep();
        const ForeignElement &element = _foreign[i];
        if (element.space != Namespace::Html)
            return;
        if (sameElementName(element.name, tag.spelled)) {
            closeFrom(i);
            return;
        }
        if (!special && element.special)
            return;
    }
}

} // namespace

std::optional<ImageTag> firstImageTag(std::string_view html)
{
    return Scanner(html).run();
}

} // namespace quillet
