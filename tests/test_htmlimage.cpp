#include "htmlimage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FirstImageSource, TheFirstInDocumentOrder)
{
    EXPECT_EQ(quillet::firstImageSource("<div><p><img src=a></p></div><img src=b>"), "a");
    EXPECT_EQ(quillet::firstImageSource("<table><tr><td><img src=cell></td></tr></table>"), "cell");
    // A fragment as the clipboard carries it, with the character reference
    // resolved as browsers do.
    EXPECT_EQ(quillet::firstImageSource("<!--StartFragment--><img src=\"a?x=1&amp;y=&quot;2&quot;\">"),
              "a?x=1&y=\"2\"");
    EXPECT_EQ(quillet::firstImageSource("<p>none</p><!-- <img src=comment> -->"), std::nullopt);
    EXPECT_EQ(quillet::firstImageSource(""), std::nullopt);
    EXPECT_THROW(quillet::firstImageSource("<img SRCSET=a.png>"), std::runtime_error);
}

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
    const quillet::Download download = [&](const std::string &url) {
        asked = url;
        return QByteArray("downloaded");
    };
    EXPECT_EQ(quillet::imageSourceData("data:image/png;base64,UXVp", download), QByteArray("Qui"));
    EXPECT_TRUE(asked.empty()) << "inline data is not downloaded";
    EXPECT_EQ(quillet::imageSourceData("data:image/png;base64,", download), QByteArray());
    EXPECT_EQ(quillet::imageSourceData("https://127.0.0.1/a.png", download), QByteArray("downloaded"));
    EXPECT_EQ(asked, "https://127.0.0.1/a.png");
    // Only the exact prefix is inline; anything else is the client's to judge.
    EXPECT_EQ(quillet::imageSourceData("data:image/PNG;base64,UXVp", download), QByteArray("downloaded"));
    EXPECT_THROW(quillet::imageSourceData("data:image/png;base64,UXV", download), std::runtime_error);
}

} // namespace
