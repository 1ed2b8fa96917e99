#pragma once

#include <QImage>
#include <QMimeData>
#include <QString>
#include <QVariant>

// Image data as the window system hands over another program's image: the
// encoded bytes under their media type, decoded only when the image is
// asked for. (A QMimeData of our own process holds a decoded QImage.)
class ForeignImageData : public QMimeData
{
public:
    ForeignImageData(const QString &mediaType, const QByteArray &encoded)
    {
        setData(mediaType, encoded);
    }

    bool hasFormat(const QString &format) const override
    {
        return format == QLatin1String("application/x-qt-image") || QMimeData::hasFormat(format);
    }

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        if (format == QLatin1String("application/x-qt-image")) {
            for (const QString &mediaType : QMimeData::formats())
                if (mediaType.startsWith(QLatin1String("image/")))
                    return QImage::fromData(data(mediaType));
            return {};
        }
        return QMimeData::retrieveData(format, type);
    }
};
