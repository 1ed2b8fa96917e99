#include "app/commandline.h"
#include "app/pickformats.h"
#include "app/settings.h"
#include "gui/screenpick/pickcommand.h"
#include "gui/window/mainwindow.h"

#include <QApplication>
#include <QCoreApplication>

#include <iostream>
#include <memory>

namespace {

int refuse(const quillet::CommandLine &line)
{
    std::cerr << "quillet: " << line.text.toStdString() << "\n(quillet --help lists the options)\n";
    return quillet::PickFailedStatus;
}

// Answers what needs no window system (--help, --version, --list-formats,
// a line that does not read) and says what else to do.
std::optional<int> answerWithoutWindows(int &argc, char **argv, quillet::CommandLine &line)
{
    QCoreApplication reader(argc, argv);
    line = quillet::readCommandLine(QCoreApplication::arguments(), false);
    switch (line.action) {
    case quillet::CommandLine::Action::Help:
        std::cout << line.text.toStdString();
        return 0;
    case quillet::CommandLine::Action::Version:
        std::cout << "quillet " << QUILLET_VERSION << '\n';
        return 0;
    case quillet::CommandLine::Action::ListFormats: {
        // The worked example of the code table: orange.
        const int decimals = quillet::PickCommand::withWindowChoices(line.pick).decimals.value();
        std::cout << quillet::pickFormatList(QColor(255, 128, 0), decimals).toStdString();
        return 0;
    }
    case quillet::CommandLine::Action::Refused:
        return refuse(line);
    case quillet::CommandLine::Action::Window:
    case quillet::CommandLine::Action::Pick:
        break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // Where the window's remembered choices live: ~/.config/Brannock/Quillet.conf.
    QCoreApplication::setOrganizationName(QStringLiteral("Brannock"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
    quillet::CommandLine line;
    if (const std::optional<int> status = answerWithoutWindows(argc, argv, line))
        return *status;
    if (line.action == quillet::CommandLine::Action::Pick)
        return quillet::runPickCommand(argc, argv, line.pick);

    QApplication application(argc, argv);
    // Qt has taken its own options now: anything else unknown is refused.
    line = quillet::readCommandLine(QApplication::arguments(), true);
    if (line.action == quillet::CommandLine::Action::Refused)
        return refuse(line);
    std::unique_ptr<MainWindow> window;
    try {
        // Fails when a data file the window cannot do without (the shader
        // template) is missing or broken.
        window = std::make_unique<MainWindow>();
    } catch (const std::exception &error) {
        std::cerr << "quillet: " << error.what() << '\n';
        return 1;
    }
    window->show();
    // Files named on the command line: gradients and images, each reported
    // as from the menus if it does not open; the window starts regardless.
    window->openFiles(line.files);
    return application.exec();
}
