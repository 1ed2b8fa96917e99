#pragma once

#include "app/commandline.h"
#include "gui/screenpick/screenpick.h"

#include <QString>

#include <functional>
#include <optional>


namespace quillet {

// `quillet --pick`: the pick from the screen without the window. Each
// colour picked is printed at once in the chosen form, as the code table
// writes it, goes into the stored history (which an open window follows)
// and, with --copy, onto the clipboard: the colours of the run, a line
// each. Ends with PickedStatus after a pick, PickCancelledStatus after a
// cancel with none, PickFailedStatus when there is neither a picture of
// the screen nor the desktop's own picker.
class PickCommand
{
public:
    // Standard output and error, and the pick's parts: tests hand in
    // their own.
    struct Outputs {
        std::function<void(const QString &)> out;
        std::function<void(const QString &)> err;
    };
    PickCommand(PickOptions options, Outputs outputs, std::function<ScreenPick::Shots()> capturer = ScreenPick::captureEveryScreen,
                std::function<PortalColor()> desktop = ScreenPick::pickWithDesktop);

    // Runs the pick to its end in the running application; the status.
    // `started` is called with the pick once its overlays are up.
    int run(const std::function<void(ScreenPick &)> &started = {});
    // The text put on the clipboard, if any.
    const std::optional<QString> &copied() const { return _copied; }

    // The options as the window would choose them where not given.
    static PickOptions withWindowChoices(PickOptions options);

private:
    void _take(const QColor &color, bool more);

    PickOptions _options;
    Outputs _outputs;
    std::function<ScreenPick::Shots()> _capturer;
    std::function<PortalColor()> _desktop;
    QStringList _texts;
    std::optional<QString> _copied;
};

// The whole of `quillet --pick` from main(), before any application object
// exists: with --copy the pick runs in a child process that stays, owning
// the clipboard, until something else is copied (as a window system wants
// a live owner); this process ends when the pick does, with its status.
int runPickCommand(int &argc, char **argv, const PickOptions &options);

} // namespace quillet
