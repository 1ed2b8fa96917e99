// The preview on its own: one window with the default gradient's six colour
// maps, until it is closed.
#include "gui/gradient/gradientpreview.h"

#include <QApplication>

#include <iostream>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::unique_ptr<GradientPreview> preview;
    try {
        preview = std::make_unique<GradientPreview>();
    } catch (const std::exception &error) {
        std::cerr << "quillet-preview: " << error.what() << '\n';
        return 1;
    }
    preview->setWindowTitle(QStringLiteral("Quillet colour maps"));
    preview->resize(640, 360);
    preview->show();
    return application.exec();
}
