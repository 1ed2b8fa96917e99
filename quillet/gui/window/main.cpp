#include "gui/window/mainwindow.h"

#include <QApplication>

#include <iostream>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Where the window's remembered choices live: ~/.config/Brannock/Quillet.conf.
    QApplication::setOrganizationName(QStringLiteral("Brannock"));
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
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
    // Files named on the command line (Qt has taken its own arguments):
    // gradients and images, each reported as from the menus if it does not
    // open; the window starts regardless.
    window->openFiles(QApplication::arguments().mid(1));
    return application.exec();
}
