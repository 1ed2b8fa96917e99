/*
 * Checks how text is made fit for a terminal: control characters and bytes that are no UTF-8
 * become visible escapes, other text stays, and what exceeds a limit ends in three dots. A table
 * drives the general function, a single test the quoted form for URLs.
 */
#include "core/code/reporttext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PrintableCase {
    const char *what;
    std::string text;
    // Counts code points, not bytes: three two-byte letters under a limit of 2 keep four bytes,
    // then the dots.
    std::size_t limit;
    std::string shown;
};

class Printable : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, NothingReachesTheTerminalAsACommand)
{
    const PrintableCase c = GetParam();
    EXPECT_EQ(quillet::printable(c.text, c.limit), c.shown) << c.what;
}

constexpr std::size_t All = std::string::npos;

INSTANTIATE_TEST_SUITE_P(
    Table, Printable,
    ::testing::Values(
        PrintableCase{"plain", "https://a.invalid/x.png", All, "https://a.invalid/x.png"},
        PrintableCase{"a colour change", "a\x1b[31mred", All, "a\\x1b[31mred"},
        PrintableCase{"a window title", "\x1b]0;owned\x07", All, "\\x1b]0;owned\\x07"},
        PrintableCase{"line breaks, tab, DEL", "a\r\nb\t\x7f", All, "a\\x0d\\x0ab\\x09\\x7f"},
        PrintableCase{"C1 controls in UTF-8", "\xc2\x9b" "31m", All, "\\u{9b}31m"},
        PrintableCase{"other UTF-8 stays", "caf\xc3\xa9 \xe2\x82\xac", All, "caf\xc3\xa9 \xe2\x82\xac"},
        PrintableCase{"bytes that are no UTF-8", "a\xff\xc3(\xe0\x80\x80", All, "a\\xff\\xc3(\\xe0\\x80\\x80"},
        PrintableCase{"cut by code points", "\xc3\xa9\xc3\xa9\xc3\xa9", 2, "\xc3\xa9\xc3\xa9..."},
        PrintableCase{"exactly the limit is not cut", "abc", 3, "abc"}));

TEST(QuotedUrl, AtMostTwoHundredCharacters)
{
    // The prefix has 18 characters, so 182 of the x remain before the dots.
    const std::string url = "https://a.invalid/" + std::string(7 << 20, 'x');
    const std::string quoted = quillet::quotedUrl(url);
    EXPECT_EQ(quoted, '"' + url.substr(0, 200) + "...\"");
}

} // namespace
