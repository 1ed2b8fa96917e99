#include "intake/htmlimage.h"

#include "intake/base64.h"
#include "intake/htmlscan.h"

#include <gumbo.h>

#include <stdexcept>

namespace quillet {

namespace {

struct ParsedHtml {
    GumboOptions options;
    GumboOutput *output;

    explicit ParsedHtml(std::string_view html)
        : options(kGumboDefaultOptions)
    {
        // Errors are of no use here; do not collect them.
        options.max_errors = 0;
        output = gumbo_parse_with_options(&options, html.data(), html.size());
    }
    ~ParsedHtml() { gumbo_destroy_output(&options, output); }
    ParsedHtml(const ParsedHtml &) = delete;
    ParsedHtml &operator=(const ParsedHtml &) = delete;
};

// The value of a src attribute with its character references resolved and
// its characters as the input stream delivers them (CR as LF, NUL and broken
// UTF-8 replaced): the parser reads a one-attribute img made from the value
// as it stood, quoted as it was.
std::string resolvedValue(const ImageSourceText &source)
{
    std::string tag = "<img src=";
    if (source.quote)
        tag += source.quote;
    tag += source.raw;
    if (source.quote)
        tag += source.quote;
    tag += '>';

    const ParsedHtml parsed(tag);
    // html > body > img, and nothing else can come of this text.
    const GumboNode *node = parsed.output->root;
    for (const GumboTag tag : {GUMBO_TAG_BODY, GUMBO_TAG_IMG}) {
        const GumboVector &children = node->v.element.children;
        const GumboNode *next = nullptr;
        for (unsigned i = 0; i < children.length && !next; ++i) {
            const auto *child = static_cast<const GumboNode *>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag)
                next = child;
        }
        if (!next)
            throw std::logic_error("the img made of a src value did not parse as one");
        node = next;
    }
    const GumboAttribute *value = gumbo_get_attribute(&node->v.element.attributes, "src");
    if (!value)
        throw std::logic_error("the img made of a src value has no src");
    return value->value;
}

} // namespace

std::optional<std::string> firstImageSource(std::string_view html)
{
    const std::optional<ImageTag> image = firstImageTag(html);
    if (!image)
        return std::nullopt;
    if (!image->source)
        throw std::runtime_error("the first img element has no src attribute");
    return resolvedValue(*image->source);
}

QByteArray imageSourceData(const std::string &source, const Download &download)
{
    if (!source.starts_with(InlineImagePrefix))
        return download(source);
    // Every occurrence removed, left to right, in one pass: erasing each in
    // place moves the rest of the text every time.
    std::string encoded;
    encoded.reserve(source.size());
    const std::string_view text = source;
    std::size_t from = 0;
    for (std::size_t at = text.find(InlineImagePrefix); at != std::string_view::npos;
         at = text.find(InlineImagePrefix, from)) {
        encoded.append(text.substr(from, at - from));
        from = at + InlineImagePrefix.size();
    }
    encoded.append(text.substr(from));
    return decodeBase64Leniently(encoded);
}

} // namespace quillet
