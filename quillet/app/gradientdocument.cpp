#include "app/gradientdocument.h"

#include "app/savedfile.h"

#include <QFile>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {

namespace {

// One change: the stops and blend before and after, so that undo and redo
// give back exactly what was there.
class StopsCommand : public QUndoCommand
{
public:
    StopsCommand(GradientDocument &document, std::vector<Color> before, std::vector<Color> after, const QString &text)
        : QUndoCommand(text)
        , _document(document)
        , _before(std::move(before))
        , _after(std::move(after))
        , _blendBefore(document.blend())
        , _blendAfter(document.blend())
    {
    }

    StopsCommand(GradientDocument &document, std::vector<Color> after, const Blend &blend, const QString &text)
        : StopsCommand(document, document.stops(), std::move(after), text)
    {
        _blendAfter = blend;
    }

    void redo() override { _document.setGradient(_after, _blendAfter); }
    void undo() override { _document.setGradient(_before, _blendBefore); }

private:
    GradientDocument &_document;
    std::vector<Color> _before;
    std::vector<Color> _after;
    Blend _blendBefore;
    Blend _blendAfter;
};

bool finite(const Color &color)
{
    return !quillet::whyNoStop(color);
}

Color inRgb(Color color)
{
    color.toColorSpace(ColorSpace::RGB);
    return color;
}

} // namespace

GradientDocument::GradientDocument(std::vector<Color> stops, QObject *parent)
    : QObject(parent)
    , _stops(std::move(stops))
{
    _show(_stops);
    connect(&_undoStack, &QUndoStack::cleanChanged, this, &GradientDocument::fileChanged);
}

GradientDocument::~GradientDocument()
{
    // The stack says it is clean as it goes: nobody hears of it.
    disconnect(&_undoStack, nullptr, this, nullptr);
}

void GradientDocument::setStops(std::vector<Color> stops)
{
    setGradient(std::move(stops), _blend);
}

void GradientDocument::setGradient(std::vector<Color> stops, const Blend &blend)
{
    const bool stopsChange = !std::equal(stops.begin(), stops.end(), _stops.begin(), _stops.end(),
                                         [](const Color &a, const Color &b) {
                                             return a._color == b._color && a._space == b._space;
                                         });
    const bool blendChanges = blend != _blend;
    _stops = std::move(stops);
    _blend = blend;
    _show(_stops);
    // A command that changes only the blend leaves the stops as they were.
    if (stopsChange || !blendChanges)
        Q_EMIT stopsChanged();
    if (blendChanges)
        Q_EMIT blendChanged();
}

void GradientDocument::_show(const std::vector<Color> &stops)
{
    _shown = ColorGradient(stops, _blend);
    _maps.reset();
    _cyclicMaps.reset();
    _cosineMaps.reset();
    Q_EMIT shownChanged();
}

const std::vector<ColorMap> &GradientDocument::allColorMaps() const
{
    if (!_maps)
        _maps = _shown.allColorMaps();
    return *_maps;
}

const std::vector<FittedMap> &GradientDocument::cyclicMaps() const
{
    if (!_cyclicMaps)
        _cyclicMaps = _shown.allCyclicMaps();
    return *_cyclicMaps;
}

const std::vector<FittedMap> &GradientDocument::cosineMaps() const
{
    if (!_cosineMaps)
        _cosineMaps = _shown.allCosineMaps();
    return *_cosineMaps;
}

void GradientDocument::showDrawing(const std::vector<Color> &stops)
{
    if (stops.size() >= std::size_t(quillet::MinimumStops))
        _show(stops);
}

void GradientDocument::endDrawing()
{
    _show(_stops);
}

bool GradientDocument::_push(std::vector<Color> after, const QString &text)
{
    _undoStack.push(new StopsCommand(*this, _stops, std::move(after), text));
    return true;
}

bool GradientDocument::_push(std::vector<Color> after, const Blend &blend, const QString &text)
{
    _undoStack.push(new StopsCommand(*this, std::move(after), blend, text));
    return true;
}

bool GradientDocument::setBlendSpace(BlendSpace space)
{
    if (space == _blend.space)
        return false;
    return _push(_stops, {space, _blend.hue},
                 space == BlendSpace::Linear ? QStringLiteral("Blend in Linear Light")
                                             : QStringLiteral("Blend Stored Values"));
}

bool GradientDocument::setHuePath(HuePath hue)
{
    if (hue == _blend.hue)
        return false;
    return _push(_stops, {_blend.space, hue}, QStringLiteral("Hue Path: %1").arg(huePathName(hue)));
}

bool GradientDocument::replaceStop(int row, const Color &color)
{
    if (row < 0 || row >= int(_stops.size()) || !finite(color))
        return false;
    std::vector<Color> after = _stops;
    after[std::size_t(row)] = inRgb(color);
    return _push(std::move(after), QStringLiteral("Replace Stop %1").arg(row));
}

bool GradientDocument::insertStop(int row, const Color &color)
{
    if (row < 0 || row > int(_stops.size()) || int(_stops.size()) >= quillet::MaximumStops || !finite(color))
        return false;
    std::vector<Color> after = _stops;
    after.insert(after.begin() + row, inRgb(color));
    return _push(std::move(after), QStringLiteral("Insert Stop %1").arg(row));
}

bool GradientDocument::deleteStop(int row)
{
    if (row < 0 || row >= int(_stops.size()) || int(_stops.size()) <= quillet::MinimumStops)
        return false;
    std::vector<Color> after = _stops;
    after.erase(after.begin() + row);
    return _push(std::move(after), QStringLiteral("Delete Stop %1").arg(row));
}

bool GradientDocument::moveStop(int from, int to)
{
    const int count = int(_stops.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    std::vector<Color> after = _stops;
    const Color moved = after[std::size_t(from)];
    after.erase(after.begin() + from);
    after.insert(after.begin() + to, moved);
    return _push(std::move(after), QStringLiteral("Move Stop %1").arg(from));
}

bool GradientDocument::reverseStops()
{
    std::vector<Color> after = _stops;
    std::reverse(after.begin() + 1, after.end());
    return _push(std::move(after), QStringLiteral("Reverse Stops"));
}

bool GradientDocument::replaceStops(std::vector<Color> stops, const QString &text)
{
    if (stops.size() < std::size_t(quillet::MinimumStops) || stops.size() > std::size_t(quillet::MaximumStops)
        || !std::all_of(stops.begin(), stops.end(), [](const Color &stop) { return finite(stop); }))
        return false;
    for (Color &stop : stops)
        stop = inRgb(stop);
    return _push(std::move(stops), text);
}

bool GradientDocument::replaceGradient(std::vector<Color> stops, const Blend &blend, const QString &text)
{
    if (stops.size() < std::size_t(quillet::MinimumStops) || stops.size() > std::size_t(quillet::MaximumStops)
        || !std::all_of(stops.begin(), stops.end(), [](const Color &stop) { return finite(stop); }))
        return false;
    for (Color &stop : stops)
        stop = inRgb(stop);
    return _push(std::move(stops), blend, text);
}

void GradientDocument::reset(std::vector<Color> stops, const Blend &blend)
{
    _undoStack.clear();
    _path.clear();
    _name.clear();
    setGradient(std::move(stops), blend);
    Q_EMIT fileChanged();
}

void GradientDocument::setName(const QString &name)
{
    if (name == _name)
        return;
    _name = name;
    Q_EMIT fileChanged();
}

std::optional<QString> GradientDocument::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A file of gigabytes is never read whole.
    const QByteArray bytes = file.read(quillet::LargestTextFileBytes + 1);
    const auto contents = quillet::GradientFile::read(bytes);
    if (const auto *refusal = std::get_if<quillet::GradientFile::Refusal>(&contents))
        return refusal->why;
    const auto &gradient = std::get<quillet::GradientFile::FileContents>(contents);
    _undoStack.clear();
    _path = path;
    _name = gradient.name;
    setGradient(gradient.stops, gradient.blend);
    Q_EMIT fileChanged();
    return std::nullopt;
}

std::optional<QString> GradientDocument::save(const QString &path)
{
    if (std::optional<QString> why = quillet::saveWholeFile(path, quillet::GradientFile::write(_stops, _name, _blend)))
        return why;
    _path = path;
    _undoStack.setClean();
    Q_EMIT fileChanged();
    return std::nullopt;
}

} // namespace quillet
