// The preview on its own: one window with the six colour maps of the default
// gradient, or of the Quillet gradient file named on the command line (its
// blend included), until it is closed.
#include "core/formats/gradientfile.h"
#include "core/limits.h"
#include "gui/gradient/gradientpreview.h"

#include <QApplication>
#include <QFile>

#include <iostream>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    ColorGradient gradient = DefaultGradient;
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "quillet-preview: cannot read " << argv[1] << ": " << file.errorString().toStdString() << '\n';
            return 1;
        }
        const auto read = quillet::GradientFile::read(file.read(quillet::LargestTextFileBytes + 1));
        if (const auto *refusal = std::get_if<quillet::GradientFile::Refusal>(&read)) {
            std::cerr << "quillet-preview: " << argv[1] << ": " << refusal->why.toStdString() << '\n';
            return 1;
        }
        const auto &contents = std::get<quillet::GradientFile::FileContents>(read);
        gradient = ColorGradient(contents.stops, contents.blend, contents.pins);
    }
    std::unique_ptr<GradientPreview> preview;
    try {
        preview = std::make_unique<GradientPreview>();
    } catch (const std::exception &error) {
        std::cerr << "quillet-preview: " << error.what() << '\n';
        return 1;
    }
    preview->changeColorMaps(gradient.allColorMaps());
    preview->setBlend(gradient.blend());
    preview->setWindowTitle(QStringLiteral("Quillet colour maps"));
    preview->resize(640, 360);
    preview->show();
    return application.exec();
}
