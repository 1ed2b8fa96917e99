#pragma once

#include "app/codemodel.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

// What `quillet --pick` prints and keeps.
struct PickOptions {
    Representation form = Representation::Hex;
    // Unset: the window's choices (View > Decimals, View > Sample).
    std::optional<int> decimals;
    std::optional<int> sampleSize;
    bool copy = false;
    bool newline = true;
};

// The program's own command line:
//   quillet [FILE...]                      the window, the files opened
//   quillet --pick [--format NAME] [--decimals N] [--average N] [--copy] [--no-newline]
//   quillet --list-formats | --help | --version
struct CommandLine {
    enum class Action { Window, Pick, Help, Version, ListFormats, Refused };
    Action action = Action::Window;
    // The help text; or why the line is refused.
    QString text;
    PickOptions pick;
    QStringList files;
};

// The exit statuses of a pick from the command line.
inline constexpr int PickedStatus = 0;
inline constexpr int PickFailedStatus = 1;
inline constexpr int PickCancelledStatus = 2;

// Reads the arguments, the program's name first. Before the GUI has taken
// its own options (-platform NAME, ...) they cannot be told from unknown
// ones: `strict` false passes unknown options over, true refuses them.
CommandLine readCommandLine(const QStringList &arguments, bool strict);

} // namespace quillet
