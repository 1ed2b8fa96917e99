#pragma once

#include "app/recentfiles.h"
#include "core/code/codelanguage.h"
#include "core/colormapbasis.h"

#include <QByteArray>
#include <QString>

namespace quillet {

// Every choice the program remembers between runs, in one place: the keys,
// their defaults and their types, over QSettings (the organisation and
// application names main() sets). Choices take effect however they are
// made; only the user's are written back, so a start with the remembered
// ones writes nothing.
class Settings
{
public:
    // The window's geometry and the states of its three splitters.
    static constexpr auto Geometry = "window/geometry";
    static constexpr auto Splitter = "window/splitter";
    static constexpr auto SideSplitter = "window/sideSplitter";
    static constexpr auto EditorSplitter = "window/editorSplitter";
    // View menu choices.
    static constexpr auto KeepProportions = "view/keepProportions";
    static constexpr auto Decimals = "view/decimals";
    static constexpr auto SampleSize = "view/sampleSize";
    static constexpr auto MapLanguage = "view/mapLanguage";
    static constexpr auto Diagnostics = "view/diagnostics";
    // Files and their dialogs.
    static constexpr auto RecentGradients = "files/recentGradients";
    static constexpr auto RecentPictures = "files/recentPictures";
    static constexpr auto ImageFolder = "files/imageFolder";
    static constexpr auto GradientFolder = "files/gradientFolder";
    static constexpr auto ExportBand = "files/exportBand";
    static constexpr int MostRecentGradients = 8;
    static constexpr int MostRecentPictures = 8;

    // A saved state (the geometry, a splitter's); empty if none.
    static QByteArray state(const char *key);
    static void setState(const char *key, const QByteArray &state);

    static bool keepProportions();
    static void setKeepProportions(bool keep);
    // View > Diagnostics; off at first.
    static bool diagnostics();
    static void setDiagnostics(bool shown);
    // The fraction forms' decimals; `fallback` when none is kept.
    static int decimals(int fallback);
    static void setDecimals(int count);
    // A pick's square, 1 by default.
    static int sampleSize();
    static void setSampleSize(int size);
    // The colour maps' language, stored by its name ("wgsl"); GLSL when
    // none is kept. A number, as Quillet stored it before, is read in the
    // order the languages had then and written back by name.
    static quillet::CodeLanguage mapLanguage();
    static void setMapLanguage(quillet::CodeLanguage language);
    // The band Export Gradient chose last, stored by its name
    // ("unweighted-rgb"); unweighted stops with the RGB mix at first. A
    // number, as stored before, is its place in the list Export Gradient
    // offers, and is written back by name.
    static quillet::MapBand exportBand();
    static void setExportBand(quillet::MapBand band);

    // The folder a dialog last took a file from (ImageFolder,
    // GradientFolder), else the home folder.
    static QString folder(const char *key);
    // Remembers the folder of `path`.
    static void setFolderOf(const char *key, const QString &path);

    static RecentFiles recentGradients();
    static RecentFiles recentPictures();
};

} // namespace quillet
