#pragma once

#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfTiledOutputFile.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <string>

// The bytes of an OpenEXR file written by OpenEXR's own writer from the
// frame buffer's slices: tiled when the header describes tiles, scanlines
// otherwise. Empty if the file could not be read back.
inline QByteArray writtenExr(const Imf::Header &header, const Imf::FrameBuffer &frame)
{
    QTemporaryDir directory;
    const std::string path = directory.filePath(QStringLiteral("written.exr")).toStdString();
    if (header.hasTileDescription()) {
        Imf::TiledOutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
    } else {
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        const Imath::Box2i window = header.dataWindow();
        file.writePixels(window.max.y - window.min.y + 1);
    }
    QFile written(QString::fromStdString(path));
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}
