#include "app/settings.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using quillet::CodeLanguage;

QVariant stored(const char *key)
{
    return QSettings().value(QString::fromLatin1(key));
}

void store(const char *key, const QVariant &value)
{
    QSettings().setValue(QString::fromLatin1(key), value);
}

// Choices are stored by name, so that a list that gains or reorders entries
// keeps every user's choice.
TEST(Settings, TheMapLanguageIsStoredByName)
{
    EXPECT_EQ(quillet::Settings::mapLanguage(), CodeLanguage::GLSL) << "GLSL at first";
    quillet::Settings::setMapLanguage(CodeLanguage::WGSL);
    EXPECT_EQ(stored(quillet::Settings::MapLanguage).toString(), QStringLiteral("wgsl"));
    EXPECT_EQ(quillet::Settings::mapLanguage(), CodeLanguage::WGSL);
}

// What Quillet stored before, the enumerator's number, reads in the order
// the languages had then, and is written back by name.
TEST(Settings, AMapLanguageStoredAsANumberIsReadOnceAndStoredByName)
{
    const struct {
        QVariant number;
        CodeLanguage language;
        const char *name;
    } cases[] = {{0, CodeLanguage::GLSL, "glsl"},
                 {1, CodeLanguage::HLSL, "hlsl"},
                 {2, CodeLanguage::WGSL, "wgsl"},
                 {3, CodeLanguage::C, "c"},
                 {QStringLiteral("4"), CodeLanguage::Python, "python"}};
    for (const auto &c : cases) {
        store(quillet::Settings::MapLanguage, c.number);
        EXPECT_EQ(quillet::Settings::mapLanguage(), c.language) << c.name;
        EXPECT_EQ(stored(quillet::Settings::MapLanguage).toString(), QLatin1String(c.name));
    }
    for (const QVariant &junk : {QVariant(9), QVariant(-1), QVariant(QStringLiteral("fortran"))}) {
        store(quillet::Settings::MapLanguage, junk);
        EXPECT_EQ(quillet::Settings::mapLanguage(), CodeLanguage::GLSL) << junk.toString().toStdString();
    }
}

TEST(Settings, TheExportBandIsStoredByNameAndAnOldNumberIsItsPlaceInTheList)
{
    const quillet::MapBand first = quillet::Settings::exportBand();
    EXPECT_EQ(first.weight, GradientWeight::Unweighted) << "unweighted stops, RGB mix at first";
    EXPECT_EQ(first.mix, GradientMix::RGB);
    quillet::Settings::setExportBand({GradientWeight::Oklab, GradientMix::RGB});
    EXPECT_EQ(stored(quillet::Settings::ExportBand).toString(), QStringLiteral("oklab-rgb"));
    // Place 2 of Export Gradient's list: RGB-spaced stops, Oklab mix.
    store(quillet::Settings::ExportBand, 2);
    const quillet::MapBand old = quillet::Settings::exportBand();
    EXPECT_EQ(old.weight, GradientWeight::RGB);
    EXPECT_EQ(old.mix, GradientMix::Oklab);
    EXPECT_EQ(stored(quillet::Settings::ExportBand).toString(), QStringLiteral("rgb-oklab"));
}

} // namespace
