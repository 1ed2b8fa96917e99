/*
 * Checks that the scan for a document's first image gives the answer a full HTML parse gives, and
 * that an image source turns into the right bytes. One helper walks a Gumbo tree as the reference
 * and another wraps the scan so that both return the same kind of answer; the table and the random
 * documents compare the two. Shapes too large for the full parse go to the scan alone, against a
 * src known beforehand. The last tests give imageSourceData a downloader made on the spot, which
 * shows when inline data is decoded and when a URL is asked for, without a network.
 */
#include "intake/htmlimage.h"

#include "hostilehtml.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <random>
#include <string>
#include <vector>

namespace {

// What a full HTML parser makes of the text: the src of the first img
// element of the whole tree in document order, "<no src>" for an img without
// one, nothing without any img.
std::optional<std::string> sourceByFullParse(const std::string &html)
{
    GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    std::optional<std::string> source;
    // A stack on the heap in place of recursion, so the depth of the tree costs no call stack
    // here. The node taken next is the last one pushed, which makes this a walk of parents before
    // their children.
    std::vector<const GumboNode *> pending{output->document};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        // An image element inside svg has another tag than GUMBO_TAG_IMG, so it is passed over
        // here and only its children are looked at.
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_IMG) {
            const GumboAttribute *src = gumbo_get_attribute(&node->v.element.attributes, "src");
            // The value belongs to the Gumbo tree, so it is copied before the tree is freed below.
            // An img without src ends the walk too: a later img with one must not answer in its
            // place.
            source = src ? std::string(src->value) : std::string("<no src>");
            break;
        }
        // Stays null for text, comments and other nodes without children. A template has a node
        // type of its own but keeps its children where an element does, and leaving it out would
        // hide an img inside it.
        const GumboVector *children = nullptr;
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
            children = &node->v.element.children;
        else if (node->type == GUMBO_NODE_DOCUMENT)
            children = &node->v.document.children;
        // Children go on the stack last to first, so the first is popped first: for children A, B,
        // C the pushes are C, B, A. Counting down with i-- > 0 ends at index 0 without wrapping
        // the unsigned i, and a length of 0 pushes nothing.
        if (children)
            for (unsigned i = children->length; i-- > 0;)
                pending.push_back(static_cast<const GumboNode *>(children->data[i]));
    }
    // The break above leads here as well, so the tree is freed on both ways out. The options must
    // be the ones it was parsed with, as they hold the allocator.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return source;
}

// Puts the scan's answer in the form of the reference: the exception for an img without src
// becomes the same "<no src>". Every other std::runtime_error does too, the refusal of too deep
// nesting included, so such a refusal shows up as a disagreement wherever the reference finds
// something else. Exceptions of other types pass through and fail the test.
std::optional<std::string> sourceByScan(const std::string &html)
{
    try {
        return quillet::firstImageSource(html);
    } catch (const std::runtime_error &) {
        return std::string("<no src>");
    }
}

// One row of the table. The html is read as a C string, so a row cannot hold a null character.
struct ScanCase {
    const char *what;
    const char *html;
    const char *source; // nullptr: no img
};

// The parameterized cases run as Table/FirstImageScan. The plain TESTs further down use the same
// name without this fixture and get no parameter.
class FirstImageScan : public ::testing::TestWithParam<ScanCase> {};

// Each case as a full parser reads it, and the scan the same.
TEST_P(FirstImageScan, FindsWhatAFullParserFinds)
{
    const ScanCase c = GetParam();
    // A null source and an empty one are different answers: nullptr means no img was found, while
    // "" means an img whose src is empty, as in <img src>.
    const std::optional<std::string> expected = c.source ? std::optional<std::string>(c.source) : std::nullopt;
    // If this check fails along with the next, the row itself expects the wrong thing; if only the
    // next one fails, it is the scan that differs from the parser.
    EXPECT_EQ(sourceByFullParse(c.html), expected) << c.what << " (the reference itself)";
    EXPECT_EQ(sourceByScan(c.html), expected) << c.what;
}

// Where a row has both a and b, the letter tells which img was taken. In "escaped script" the
// inner <script> after <!-- makes the first </script> close only that inner one, so img a is still
// script text; the second </script> ends the script and b is found. In "character references",
// &amp and &lt; are resolved even though the first lacks its semicolon, but &not before a letter
// and &copy before = stay as written, because that is the rule inside attribute values; &#x41;
// gives A.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstImageScan,
    ::testing::Values(
        ScanCase{"comment", "<!-- <img src=a> --><img src=b>", "b"},
        ScanCase{"comment closed by --!>", "<!-- <img src=a> --!><img src=b>", "b"},
        ScanCase{"empty comments", "<!--><img src=a><!---><img src=b>", "a"},
        ScanCase{"bogus comment", "<?xml <img src=a>?><img src=b>", "b"},
        ScanCase{"doctype", "<!DOCTYPE html \"<img src=a>\"><img src=b>", "b"},
        ScanCase{"an img inside an attribute", "<a title=\"<img src=a>\"><img src=b>", "b"},
        ScanCase{"> inside a quoted value", "<a title='>'<img src=a>><img src=b>", "b"},
        ScanCase{"end tag with a quoted >", "</p title=\"><img src=a>\"><img src=b>", "b"},
        ScanCase{"script", "<script>if (a<b) x = '<img src=a>';</script><img src=b>", "b"},
        ScanCase{"escaped script", "<script><!--<script></script><img src=a></script>--></script><img src=b>", "b"},
        ScanCase{"script end in any case", "<script><img src=a></SCRIPT ><img src=b>", "b"},
        ScanCase{"style", "<style><img src=a></style><img src=b>", "b"},
        ScanCase{"textarea", "<textarea><img src=a></textarea><img src=b>", "b"},
        ScanCase{"title", "<title><img src=a></title><img src=b>", "b"},
        ScanCase{"xmp, iframe, noembed, noframes",
                 "<xmp><img src=a></xmp><iframe><img src=a></iframe><noembed><img src=a></noembed>"
                 "<noframes><img src=a></noframes><img src=b>",
                 "b"},
        ScanCase{"plaintext", "<plaintext></plaintext><img src=a>", nullptr},
        ScanCase{"noscript holds markup", "<noscript><img src=a></noscript><img src=b>", "a"},
        ScanCase{"template content counts", "<template><img src=a></template><img src=b>", "a"},
        ScanCase{"image is img", "<image src=a>", "a"},
        ScanCase{"image in svg is not", "<svg><image href=x src=a></svg><img src=b>", "b"},
        ScanCase{"img leaves svg", "<svg><g><img src=a>", "a"},
        ScanCase{"style in svg is no raw text", "<svg><style><img src=a></style></svg>", "a"},
        ScanCase{"svg foreignObject holds HTML", "<svg><foreignObject><image src=a>", "a"},
        ScanCase{"math text elements hold HTML", "<math><mi><image src=a>", "a"},
        ScanCase{"mglyph stays math", "<math><mi><mglyph><image src=a></math><img src=b>", "b"},
        ScanCase{"with HTML open in svg title, its end tag closes nothing",
                 "<svg><title><g></title><title><img src=a></title><img src=b>", "b"},
        ScanCase{"without, it closes the title", "<svg><title></title><title><img src=a>", "a"},
        ScanCase{"HTML closed in foreignObject: its end tag closes it",
                 "<svg><foreignObject><div>t</div></foreignObject><image href=\"x.png\"/></svg><img src=\"real.png\">",
                 "real.png"},
        ScanCase{"and an svg image after it is no img",
                 "<svg><foreignObject><div>t</div></foreignObject><image src=\"x.png\"/></svg><img src=\"real.png\">",
                 "real.png"},
        ScanCase{"nested HTML closed in a title",
                 "<svg><title><span><b>t</b></span></title><image src=a></svg><img src=b>", "b"},
        ScanCase{"an end tag of another name stops at a special element",
                 "<svg><desc><div><span></span></div><q></desc><image src=a>", "a"},
        ScanCase{"names compared by their letters, not a hash (phjrecj and svg share one)",
                 "<svg><phjrecj></svg><image src=a>", "a"},
        ScanCase{"a template in select, then select again",
                 "<select><template></template><img src=a></select><img src=b>", "b"},
        ScanCase{"an img in a template in select", "<select><template><img src=a></template></select><img src=b>", "a"},
        ScanCase{"CDATA in svg", "<svg><![CDATA[<img src=a>]]></svg><img src=b>", "b"},
        ScanCase{"CDATA outside svg is a comment", "<![CDATA[<img src=a>]]><img src=b>", "b"},
        ScanCase{"select drops img", "<select><option><img src=a></select><img src=b>", "b"},
        ScanCase{"input ends select", "<select><input><img src=a>", "a"},
        ScanCase{"textarea ends select", "<select><textarea><img src=a></textarea><img src=b>", "b"},
        ScanCase{"self-closing and slashes", "<img/src=a/>", "a/"},
        ScanCase{"first src wins", "<IMG SRC=a src=b>", "a"},
        ScanCase{"a src without value", "<img src><img src=b>", ""},
        ScanCase{"unclosed tag at the end", "<img src=a", nullptr},
        ScanCase{"character references", "<img src=\"&amp&lt;&notit;&copy=x&#x41;\">", "&<&notit;&copy=xA"},
        ScanCase{"unquoted value with quotes", "<img src=a\"b'c>", "a\"b'c"},
        ScanCase{"line breaks in a value", "<img src=\"a\r\nb\rc\">", "a\nb\nc"}));

// Random documents from the pieces that steer the tokenizer and the tree
// builder: the scan agrees with the full parse on every one. (End tags that
// close HTML elements around an svg, and tables, are left out: see
// firstImageTag.)
TEST(FirstImageScan, AgreesWithAFullParserOnRandomDocuments)
{
    // Many pieces are deliberately incomplete, such as a lone quote, "<" or "<!--", so that
    // joining them makes tokens no single piece holds: "<!--", "<img src=a>", "-->" in a row is a
    // comment without an img, and "<" before "b"-like text can begin a tag.
    const std::vector<std::string> pieces{
        "<img src=a>", "<img src=\"b\">", "<image src=c>", "<IMG SRC='d'>", "<img alt=x>", "<svg>", "</svg>",
        "<math>", "</math>", "<mi>", "<mglyph>", "<foreignObject>", "<desc>", "<title>", "<g>", "<select>",
        "</select>", "<option>", "<input>", "<textarea>", "</textarea>", "<script>", "</script>", "<!--", "-->",
        "<style>", "</style>", "<xmp>", "</xmp>", "<![CDATA[", "]]>", "<b>", "<p>", "<div>", "<a>",
        "<font color=red>", "<font>", "x", " ", "<!DOCTYPE html>", "<?php ?>", "</ x>", "<a title=\">\">", "\"",
        "'", ">", "<", "=", "src=e", "<noscript>", "<iframe>", "</iframe>", "<plaintext>",
        "<annotation-xml encoding=text/html>", "<br>", "<img src=\"&amp;&lt\">", "<img src=f/>", "<img/src=g>",
        "<svg/>", "<math/>", "<span>", "<li>", "<ul>", "<meta>", "<link>", "<object>", "<embed>", "<button>",
        "<form>", "<nobr>", "<em>", "<h1>", "</foreignObject>", "</desc>", "</title>", "</g>", "</span>",
        "</b>", "<template>", "</template>"};
    // The fixed seed makes every run build the same documents, so a disagreement can be repeated.
    // The numbers are reduced with % because the standard fixes the output of mt19937 but not that
    // of its distributions. Adding or moving a piece changes the documents that follow from the
    // seed.
    std::mt19937 random(1);
    int disagreements = 0;
    for (int document = 0; document < 20000; ++document) {
        std::string html;
        // The remainder is 0 to 11, so a document has 1 to 12 pieces and is never empty.
        for (int n = 1 + int(random() % 12); n > 0; --n)
            html += pieces[random() % pieces.size()];
        const auto expected = sourceByFullParse(html);
        const auto found = sourceByScan(html);
        // The count goes up only when the answers differ, since && stops before it otherwise. The
        // first five differing documents are printed; a sixth is merely counted, and the check
        // after the loop reports the total.
        if (found != expected && ++disagreements <= 5)
            ADD_FAILURE() << html << "\n  full parse: " << expected.value_or("none")
                          << "\n  scan: " << found.value_or("none");
    }
    EXPECT_EQ(disagreements, 0);
}

// An end tag that would have to look past 256 open elements for its own
// gives up with a report instead of an answer a parser would not give.
TEST(FirstImageScan, NestingTooDeepToFollowIsRefused)
{
    std::string html = "<svg>";
    // Two elements a round, 200 rounds and the svg itself make 401 open elements. The last one
    // opened is an a with its g right beneath, so </g> finds its match at the second step, whereas
    // </svg> would have to go down to the very first.
    for (int i = 0; i < 200; ++i)
        html += "<g><a>";
    EXPECT_EQ(quillet::firstImageSource(html + "</g><img src=x>"), "x") << "a match near the top is found";
    // Caught by hand and not with EXPECT_THROW because the message counts too: a
    // std::runtime_error for a missing src would otherwise pass as the refusal.
    try {
        quillet::firstImageSource(html + "</svg><img src=x>");
        ADD_FAILURE() << "an end tag 401 elements down was followed";
    } catch (const std::runtime_error &error) {
        // The text contains the limit, so changing either the limit or the wording means changing
        // this line.
        EXPECT_NE(std::string(error.what()).find("more than 256 elements deep"), std::string::npos) << error.what();
    }
}

// Megabytes of what makes a full parser take minutes or overflow its stack
// freeing the tree: the scan goes through and finds the image behind it.
TEST(FirstImageScan, HostileShapesStillShowTheirImage)
{
    // Only the scan runs on these. Going through sourceByScan turns a std::runtime_error into "<no
    // src>", so one failing shape is reported and the others are still tried.
    constexpr std::size_t Megabyte = 1 << 20;
    EXPECT_EQ(sourceByScan(hostilehtml::nestedDivs(Megabyte)), "found");
    EXPECT_EQ(sourceByScan(hostilehtml::nestedFormatting(Megabyte)), "found");
    EXPECT_EQ(sourceByScan(hostilehtml::manyAttributes(Megabyte)), "found");
    EXPECT_EQ(sourceByScan(hostilehtml::nestedSvg(Megabyte)), "found");
}

TEST(FirstImageSource, TheFirstInDocumentOrder)
{
    EXPECT_EQ(quillet::firstImageSource("<div><p><img src=a></p></div><img src=b>"), "a");
    EXPECT_EQ(quillet::firstImageSource("<table><tr><td><img src=cell></td></tr></table>"), "cell");
    // A fragment as the clipboard carries it, with the character reference
    // resolved as browsers do.
    EXPECT_EQ(quillet::firstImageSource("<!--StartFragment--><img src=\"a?x=1&amp;y=&quot;2&quot;\">"),
              "a?x=1&y=\"2\"");
    // No img at all is an ordinary answer, not an error: an img inside a comment does not count,
    // and empty input gives the same empty result.
    EXPECT_EQ(quillet::firstImageSource("<p>none</p><!-- <img src=comment> -->"), std::nullopt);
    EXPECT_EQ(quillet::firstImageSource(""), std::nullopt);
    // An img that lacks a src throws, which keeps it apart from a document without any img. A
    // srcset does not stand in for the src.
    EXPECT_THROW(quillet::firstImageSource("<img SRCSET=a.png>"), std::runtime_error);
}

// None of the 20000 divs is closed, so no end tag has to search for its element. The limit of 256
// concerns that search and not how deep elements may be nested.
TEST(FirstImageSource, DeepNestingIsNoProblem)
{
    std::string html;
    for (int i = 0; i < 20000; ++i)
        html += "<div>";
    html += "<img src=deep>";
    EXPECT_EQ(quillet::firstImageSource(html), "deep");
}

TEST(ImageSourceData, InlineOrDownloaded)
{
    std::string asked;
    // Notes the URL it was asked for, so an asked that is still empty proves that no download took
    // place. Its answer is plain text, which would come back changed if downloaded bytes were
    // decoded as Base64.
    const quillet::Download download = [&](const std::string &url) {
        asked = url;
        return QByteArray("downloaded");
    };
    EXPECT_EQ(quillet::imageSourceData("data:image/png;base64,UXVp", download), QByteArray("Qui"));
    EXPECT_TRUE(asked.empty()) << "inline data is not downloaded";
    // The prefix with nothing behind it gives empty data and does not throw; whether that makes a
    // picture is for the caller to find out.
    EXPECT_EQ(quillet::imageSourceData("data:image/png;base64,", download), QByteArray());
    EXPECT_EQ(quillet::imageSourceData("https://127.0.0.1/a.png", download), QByteArray("downloaded"));
    EXPECT_EQ(asked, "https://127.0.0.1/a.png");
    // Only the exact prefix is inline; anything else is the client's to judge.
    EXPECT_EQ(quillet::imageSourceData("data:image/PNG;base64,UXVp", download), QByteArray("downloaded"));
    // Base64 comes in groups of four characters, and UXV leaves its only group one short. That is
    // refused, while UXVp above gives the three bytes of Qui.
    EXPECT_THROW(quillet::imageSourceData("data:image/png;base64,UXV", download), std::runtime_error);
}

// Every copy of the prefix goes, wherever it stands, left to right; what a
// removal joins is not searched again.
TEST(ImageSourceData, RemovesEveryCopyOfThePrefix)
{
    // Throws a std::logic_error, so any attempt to download ends the test with a failure. The
    // return type has to be spelled out, because a lambda that only throws would be deduced to
    // return void.
    const quillet::Download none = [](const std::string &) -> QByteArray { throw std::logic_error("no download"); };
    const std::string prefix(quillet::InlineImagePrefix);
    // The first row leaves UXVp once both copies are gone, and the line break in the third is
    // skipped. In the last row the trailing A matters: without the skipped punctuation 24
    // characters remain, six whole groups of four, and without the A the final group would be
    // incomplete.
    const std::pair<std::string, QByteArray> cases[] = {
        {prefix + "UX" + prefix + "Vp", "Qui"},
        {prefix + prefix + prefix + "UXVp" + prefix, "Qui"},
        {prefix + "U\nXVp", "Qui"},
        // "data:image/png;base64," split by a copy of itself: the copy goes,
        // the halves it joins stay as text, which lenient Base64 skips in part.
        {prefix + "UXVp" + "data:image/" + prefix + "png;base64,A", QByteArray::fromBase64("UXVpdataimage/pngbase64A")},
    };
    for (const auto &[source, decoded] : cases)
        EXPECT_EQ(quillet::imageSourceData(source, none), decoded) << source;
    // Large: the whole of a long run of copies, then the data.
    std::string many;
    // The prefix has 22 characters, so this makes 1.1 million. Erasing the copies one at a time in
    // place would move all the remaining text 50000 times.
    for (int i = 0; i < 50000; ++i)
        many += prefix;
    EXPECT_EQ(quillet::imageSourceData(many + "UXVp", none), QByteArray("Qui"));
}

} // namespace
