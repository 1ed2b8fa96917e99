/*
 * Checks that a template read from a directory renders with its variables, escaped for markup or
 * left as written depending on its file name. The fixture gives each test a temporary directory; a
 * test writes its template there first and then loads and renders it through an environment opened
 * on that directory. A file that is absent or does not parse must end in a TemplateError whose
 * message carries the file name. Once loaded, a template no longer depends on its file.
 */
#include "core/code/texttemplate.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kainjow::mustache::data;

class TemplateEnvironmentTest : public ::testing::Test
{
protected:
    // ASSERT_TRUE returns from this helper alone: after a failed open the test is marked as failed
    // but its body goes on. The file closes when the helper returns, so the text is on disk before
    // a later load reads it.
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(directory.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    std::string render(const QString &name, const data &variables)
    {
        // A new environment each time, so nothing an earlier one may hold can reach the result.
        return quillet::TemplateEnvironment(directory.path()).load(name).render(variables);
    }

    QTemporaryDir directory;
};

struct EscapeCase {
    const char *fileName;
    bool escapes;
};

class EscapingByName : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapingByName, OnlyMarkupEscapes)
{
    EXPECT_EQ(quillet::TemplateEnvironment::escapesValues(QString::fromLatin1(GetParam().fileName)),
              GetParam().escapes)
        << GetParam().fileName;
}

// The last suffix decides, whatever its case: PAGE.HTML escapes, page.html.frag does not, and the
// bare name html has no suffix at all.
INSTANTIATE_TEST_SUITE_P(Table, EscapingByName,
                         ::testing::Values(EscapeCase{"gradientpreview.frag", false}, EscapeCase{"page.html", true},
                                           EscapeCase{"page.htm", true}, EscapeCase{"feed.xml", true},
                                           EscapeCase{"PAGE.HTML", true}, EscapeCase{"page.html.frag", false},
                                           EscapeCase{"html", false}, EscapeCase{"notes.txt", false}));

TEST_F(TemplateEnvironmentTest, ShaderValuesComeOutAsWritten)
{
    const QByteArray text = "if ({{condition}}) x = {{value}};\n";
    write(QStringLiteral("test.frag"), text);
    write(QStringLiteral("test.html"), text);
    data variables;
    variables.set("condition", "a < b && c > \"d\"");
    variables.set("value", "'e'");
    EXPECT_EQ(render(QStringLiteral("test.frag"), variables), "if (a < b && c > \"d\") x = 'e';\n");
    EXPECT_EQ(render(QStringLiteral("test.html"), variables),
              "if (a &lt; b &amp;&amp; c &gt; &quot;d&quot;) x = &apos;e&apos;;\n");
}

TEST_F(TemplateEnvironmentTest, ListsAndUtf8PassThrough)
{
    // The two escapes are the UTF-8 bytes of one letter; the second ends before the u, which is no
    // hexadecimal digit.
    write(QStringLiteral("list.frag"), "// Farbverl\xc3\xa4ufe\n{{#items}}[{{name}}]{{/items}}\n");
    data items{data::type::list};
    items.push_back(data("name", "a"));
    items.push_back(data("name", "b"));
    data variables;
    variables.set("items", items);
    EXPECT_EQ(render(QStringLiteral("list.frag"), variables), "// Farbverl\xc3\xa4ufe\n[a][b]\n");
}

TEST_F(TemplateEnvironmentTest, MissingAndInvalidTemplatesAreErrorsNamingTheFile)
{
    const quillet::TemplateEnvironment environment(directory.path());
    try {
        // Returning at all reaches FAIL, and an exception of another type is not caught here and
        // fails the test too.
        environment.load(QStringLiteral("absent.frag"));
        FAIL() << "a missing template loaded";
    } catch (const quillet::TemplateError &error) {
        EXPECT_NE(std::string(error.what()).find("absent.frag"), std::string::npos) << error.what();
    }
    write(QStringLiteral("broken.frag"), "{{#colorMaps}} never closed\n");
    try {
        environment.load(QStringLiteral("broken.frag"));
        FAIL() << "an invalid template loaded";
    } catch (const quillet::TemplateError &error) {
        EXPECT_NE(std::string(error.what()).find("broken.frag"), std::string::npos) << error.what();
    }
}

TEST_F(TemplateEnvironmentTest, RendersFromWhatWasReadAtLoad)
{
    write(QStringLiteral("once.frag"), "first {{x}}");
    const quillet::TextTemplate loaded = quillet::TemplateEnvironment(directory.path()).load(QStringLiteral("once.frag"));
    write(QStringLiteral("once.frag"), "second {{x}}");
    EXPECT_EQ(loaded.render(data("x", "1")), "first 1");
    EXPECT_EQ(loaded.render(data("x", "2")), "first 2") << "a template renders any number of times";
}

} // namespace
