/*
 * Finds the first picture in a piece of HTML and turns a picture's source into bytes.
 * firstImageSource parses the markup with gumbo, walks the tree and returns the src of the first
 * img. imageSourceData takes such a source and either decodes it as inline Base64 or hands it to
 * the caller's download function.
 */
#include "htmlimage.h"

#include "base64.h"

#include <gumbo.h>

#include <stdexcept>
#include <vector>

namespace quillet {

namespace {

struct ParsedHtml {
    GumboOptions options;
    GumboOutput *output;

    ParsedHtml(std::string_view html)
        : options(kGumboDefaultOptions)
    {
        // Errors are of no use here; do not collect them.
        options.max_errors = 0;
        // The destructor must pass these same options, whose deallocator frees the tree. Copying
        // is deleted because two owners would free it twice.
        output = gumbo_parse_with_options(&options, html.data(), html.size());
    }
    ~ParsedHtml() { gumbo_destroy_output(&options, output); }
    ParsedHtml(const ParsedHtml &) = delete;
    ParsedHtml &operator=(const ParsedHtml &) = delete;
};

const GumboVector *childrenOf(const GumboNode *node)
{
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    return nullptr;
}

// The first img in document order. Depth first with a stack of our own, so
// deeply nested markup cannot exhaust the call stack.
const GumboElement *firstImage(const GumboNode *root)
{
    std::vector<const GumboNode *> pending{root};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_IMG)
            return &node->v.element;
        // Children go on last to first, so that the first is popped next: a, b, c are pushed as c,
        // b, a.
        if (const GumboVector *children = childrenOf(node))
            for (unsigned i = children->length; i-- > 0;)
                pending.push_back(static_cast<const GumboNode *>(children->data[i]));
    }
    return nullptr;
}

} // namespace

std::optional<std::string> firstImageSource(std::string_view html)
{
    const ParsedHtml parsed(html);
    const GumboElement *image = firstImage(parsed.output->document);
    if (!image)
        return std::nullopt;
    const GumboAttribute *source = gumbo_get_attribute(&image->attributes, "src");
    if (!source)
        throw std::runtime_error("the first img element has no src attribute");
    // The value belongs to the tree, which goes when parsed does, so the caller gets a copy.
    return std::string(source->value);
}

QByteArray imageSourceData(const std::string &source, const Download &download)
{
    if (!source.starts_with(InlineImagePrefix))
        return download(source);
    std::string encoded = source;
    // Removes the prefix wherever it occurs, not just at the start. The search resumes at the
    // erased position, so prefixes standing back to back all go.
    for (std::size_t at = encoded.find(InlineImagePrefix); at != std::string::npos;
         at = encoded.find(InlineImagePrefix, at))
        encoded.erase(at, InlineImagePrefix.size());
    return decodeBase64Leniently(encoded);
}

} // namespace quillet
