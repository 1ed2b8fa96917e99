/*
 * Runs the lenient base64 decoder over a table of texts, then on its own over non-ASCII text
 * behind the padding and over what Qt's encoder writes. A table case without data expects
 * std::runtime_error; the others compare the decoded bytes exactly. The two plain tests need no
 * parameter, so they do not use the fixture whose name they share.
 */
#include "intake/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    const char *what;
    std::string text;
    std::optional<std::string> data; // nothing: a failure
};

class LenientBase64 : public ::testing::TestWithParam<Case> {};

TEST_P(LenientBase64, Decodes)
{
    const Case c = GetParam();
    if (!c.data) {
        EXPECT_THROW(quillet::decodeBase64Leniently(c.text), std::runtime_error) << c.what;
        return;
    }
    EXPECT_EQ(quillet::decodeBase64Leniently(c.text).toStdString(), *c.data) << c.what;
}

// The cases get index numbers as names here, so `what` in the failure message is what tells them
// apart. The literal with \xc3\xa9 is split in two because a hex escape runs on through hex digits
// and would swallow the b that follows.
INSTANTIATE_TEST_SUITE_P(
    Table, LenientBase64,
    ::testing::Values(
        Case{"plain", "UXVpbGxldA==", "Quillet"},
        Case{"whole groups, no padding needed", "UXVp", "Qui"},
        Case{"one padding character", "UXVpbGw=", "Quill"},
        Case{"line breaks and spaces", "UXVp\r\nbGxl dA\n==", "Quillet"},
        Case{"'-' and '_' are skipped, not URL-safe digits", "U-XV_pbGxldA==", "Quillet"},
        Case{"'=' where no padding can stand is skipped", "=UX=Vp=bGxldA==", "Quillet"},
        Case{"one '=' after two data characters, then data", "UX=Vp", "Qui"},
        Case{"padding between skipped characters still pairs", "UXVpbGxldA= \n=", "Quillet"},
        Case{"padding ends decoding; the rest is ignored", "UXVpbGw=bGxldA==!!", "Quill"},
        Case{"the rest may be anything ASCII", "UXVpbGxldA==not base64 at all", "Quillet"},
        Case{"all 64 characters", "+/+/", "\xfb\xff\xbf"},
        Case{"empty text", "", ""},
        Case{"only skipped characters", " \n-_", ""},
        Case{"unpadded: two data characters left", "UXVpbGxldA", std::nullopt},
        Case{"one trailing data character", "UXVpU", std::nullopt},
        Case{"two trailing data characters", "UXVpUX", std::nullopt},
        Case{"three trailing data characters", "UXVpUXV", std::nullopt},
        Case{"one '=' after two data characters at the end", "UXVpbGxldA=", std::nullopt},
        Case{"non-ASCII character", "UXVp\xc3\xa9" "bGxl", std::nullopt},
        Case{"non-ASCII at the end", "UXVp\xff", std::nullopt}));

TEST(LenientBase64, NonAsciiAfterThePaddingIsAFailureToo)
{
    EXPECT_THROW(quillet::decodeBase64Leniently("UXVpbGw=\xff"), std::runtime_error);
    EXPECT_THROW(quillet::decodeBase64Leniently("UXVpbGxldA==ignored, but \xc3\xa9"), std::runtime_error);
}

TEST(LenientBase64, RoundTripsEveryByte)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Steps of 17 take the lengths 0, 17, 34 and so on to 255 through all three remainders by 3:
    // 51 bytes encode without padding, 17 with one '=', 34 with two.
    for (int length = 0; length <= 256; length += 17) {
        const QByteArray part = bytes.left(length);
        EXPECT_EQ(quillet::decodeBase64Leniently(part.toBase64().toStdString()), part) << length;
    }
}

} // namespace
