/*
 * Keeps a gradient's stops, pins and blend as one State and makes its edits undoable. An edit
 * builds a complete new State and hands it to _push, whose command goes on the undo stack; the
 * stack runs redo at once, which calls setState, and that rebuilds the shown gradient and sends
 * the signals. Loading through reset or open clears the stack and calls setState without a
 * command. A drawing in progress replaces only the shown gradient, so the kept stops can be shown
 * again afterwards.
 */
#include "app/gradientdocument.h"

#include "app/savedfile.h"
#include "core/stopposition.h"

#include <QFile>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillet {

namespace {

// One change: the stops, their pins and the blend before and after, so that
// undo and redo give back exactly what was there.
class StopsCommand : public QUndoCommand
{
public:
    // The state before is copied from the document here, so the command has to be made before the
    // change and pushed straight away.
    StopsCommand(GradientDocument &document, GradientDocument::State after, const QString &text)
        : QUndoCommand(text)
        , _document(document)
        , _before(document.state())
        , _after(std::move(after))
    {
    }

    // Also applies the edit the first time, because QUndoStack::push calls redo.
    void redo() override { _document.setState(_after); }
    void undo() override { _document.setState(_before); }

private:
    GradientDocument &_document;
    GradientDocument::State _before;
    GradientDocument::State _after;
};

// Stricter than the name: whatever whyNoStop objects to fails.
bool finite(const Color &color)
{
    return !quillet::whyNoStop(color);
}

// Works on its own copy, so the caller's colour keeps its space.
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
    _show(_stops, _pins);
    // Undoing back to the saved state, or editing away from it, changes whether the file counts as
    // modified, so it is announced as a file change.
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

// Sets the gradient directly, without an undo step and without pins.
void GradientDocument::setGradient(std::vector<Color> stops, const Blend &blend)
{
    setState({std::move(stops), {}, blend});
}

GradientDocument::State GradientDocument::state() const
{
    return {_stops, _pins, _blend};
}

void GradientDocument::setState(State state)
{
    // Compares the stored components and the space of each stop, so the same colour held in
    // another space counts as a change. Both comparisons must come before the members are
    // overwritten below.
    const bool stopsChange = !std::equal(state.stops.begin(), state.stops.end(), _stops.begin(), _stops.end(),
                                         [](const Color &a, const Color &b) {
                                             return a._color == b._color && a._space == b._space;
                                         })
                             || state.pins != _pins;
    // A state equal to the present one still sends stopsChanged; only a change of the blend alone
    // holds that signal back.
    const bool blendChanges = state.blend != _blend;
    _stops = std::move(state.stops);
    _pins = std::move(state.pins);
    _blend = state.blend;
    // Runs after all three members are set, since _show reads _blend itself, and before the
    // signals below, so that their listeners find the new gradient.
    _show(_stops, _pins);
    // A command that changes only the blend leaves the stops as they were.
    if (stopsChange || !blendChanges)
        Q_EMIT stopsChanged();
    if (blendChanges)
        Q_EMIT blendChanged();
}

void GradientDocument::_show(const std::vector<Color> &stops, const StopPins &pins)
{
    _shown = ColorGradient(stops, _blend, pins);
    // The maps were computed from the former gradient. Dropping them here makes the next request
    // compute them afresh.
    _maps.reset();
    _cyclicMaps.reset();
    _cosineMaps.reset();
    Q_EMIT shownChanged();
}

// Computed on the first request and kept until _show runs again, so a reference to the list must
// not be held across a change. The cyclic and cosine maps below work the same way.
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

// Touches neither the document's stops nor the undo stack. With fewer than MinimumStops stops,
// what was shown before stays.
void GradientDocument::showDrawing(const std::vector<Color> &stops)
{
    // A drawing's stops are placed by the rule: no pins.
    if (stops.size() >= std::size_t(quillet::MinimumStops))
        _show(stops, {});
}

void GradientDocument::endDrawing()
{
    _show(_stops, _pins);
}

// Pins that ColorGradient does not accept for this number of stops are dropped as a whole, and the
// edit still goes through. The result is always true, so that callers can return it as their own.
bool GradientDocument::_push(State after, const QString &text)
{
    // No pin left (every stop placed by the rule): no pins at all, as a
    // file without them reads.
    if (ColorGradient::whyNoPins(after.pins, after.stops.size())
        || !ColorGradient::anyPinned(after.pins))
        after.pins.clear();
    // The stack takes ownership of the command and runs its redo inside push, so the new state is
    // in place when this returns.
    _undoStack.push(new StopsCommand(*this, std::move(after), text));
    return true;
}

bool GradientDocument::_push(std::vector<Color> after, const QString &text)
{
    return _push(State{std::move(after), {}, _blend}, text);
}

bool GradientDocument::_push(std::vector<Color> after, const Blend &blend, const QString &text)
{
    return _push(State{std::move(after), {}, blend}, text);
}

// An empty list means that no stop is pinned. Edits that shift stops need one entry per stop, so
// that pins and stops can be inserted and erased at the same index.
StopPins GradientDocument::_pinsOrNone() const
{
    return _pins.empty() ? StopPins(_stops.size()) : _pins;
}

bool GradientDocument::setBlendSpace(BlendSpace space)
{
    // Choosing the present value again adds no undo step; setHuePath does the same.
    if (space == _blend.space)
        return false;
    return _push(State{_stops, _pins, {space, _blend.hue}},
                 space == BlendSpace::Linear ? QStringLiteral("Blend in Linear Light")
                                             : QStringLiteral("Blend Stored Values"));
}

bool GradientDocument::setHuePath(HuePath hue)
{
    if (hue == _blend.hue)
        return false;
    return _push(State{_stops, _pins, {_blend.space, hue}}, QStringLiteral("Hue Path: %1").arg(huePathName(hue)));
}

// The stop's pin stays, since only its colour changes.
bool GradientDocument::replaceStop(int row, const Color &color)
{
    if (row < 0 || row >= int(_stops.size()) || !finite(color))
        return false;
    std::vector<Color> after = _stops;
    after[std::size_t(row)] = inRgb(color);
    return _push(State{std::move(after), _pins, _blend}, QStringLiteral("Replace Stop %1").arg(row));
}

bool GradientDocument::insertStop(int row, const Color &color)
{
    // A row equal to the number of stops is allowed and appends.
    if (row < 0 || row > int(_stops.size()) || int(_stops.size()) >= quillet::MaximumStops || !finite(color))
        return false;
    std::vector<Color> after = _stops;
    after.insert(after.begin() + row, inRgb(color));
    StopPins pins = _pinsOrNone();
    pins.insert(pins.begin() + row, std::nullopt);
    // A stop inserted before stop 0 becomes stop 0, at 0.
    pins[0] = std::nullopt;
    return _push(State{std::move(after), std::move(pins), _blend}, QStringLiteral("Insert Stop %1").arg(row));
}

bool GradientDocument::deleteStop(int row)
{
    if (row < 0 || row >= int(_stops.size()) || int(_stops.size()) <= quillet::MinimumStops)
        return false;
    std::vector<Color> after = _stops;
    after.erase(after.begin() + row);
    StopPins pins = _pinsOrNone();
    pins.erase(pins.begin() + row);
    // After deleting stop 0 the former stop 1 comes first, and stop 0 carries no pin.
    pins[0] = std::nullopt;
    return _push(State{std::move(after), std::move(pins), _blend}, QStringLiteral("Delete Stop %1").arg(row));
}

bool GradientDocument::moveStop(int from, int to)
{
    const int count = int(_stops.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    std::vector<Color> after = _stops;
    const Color moved = after[std::size_t(from)];
    after.erase(after.begin() + from);
    // The target row counts in the finished list, because the stop has been taken out first:
    // moving 1 to 3 in A B C D leaves A C D and then gives A C D B.
    after.insert(after.begin() + to, moved);
    StopPins pins = _pinsOrNone();
    const std::optional<double> pin = pins[std::size_t(from)];
    pins.erase(pins.begin() + from);
    pins.insert(pins.begin() + to, pin);
    pins[0] = std::nullopt;
    // A pin that would stand out of order among its new neighbours' goes:
    // the stop is placed by the rule where it was put.
    if (ColorGradient::whyNoPins(pins, pins.size()))
        pins[std::size_t(to)] = std::nullopt;
    // If the pins are still not accepted without the moved one, all are cleared, and _push turns
    // that into an empty list.
    if (ColorGradient::whyNoPins(pins, pins.size()))
        pins.assign(pins.size(), std::nullopt);
    return _push(State{std::move(after), std::move(pins), _blend}, QStringLiteral("Move Stop %1").arg(from));
}

// Stop 0 keeps its place and the others turn round: A B C D becomes A D C B.
bool GradientDocument::reverseStops()
{
    std::vector<Color> after = _stops;
    std::reverse(after.begin() + 1, after.end());
    // Pins mirror: p -> 1 - p, stop 0 staying at 0.
    StopPins pins = _pinsOrNone();
    // Reversing and mirroring together keep the pins ascending: 0.2, 0.6 turns into 0.6, 0.2 and
    // then into 0.4, 0.8.
    std::reverse(pins.begin() + 1, pins.end());
    for (std::size_t k = 1; k < pins.size(); ++k)
        if (pins[k])
            pins[k] = 1.0 - *pins[k];
    return _push(State{std::move(after), std::move(pins), _blend}, QStringLiteral("Reverse Stops"));
}

// Gives the row where the stop ends up, which may differ from the row asked for, or nothing when
// no change is made. The range test is written as a negation so that NaN is refused too.
std::optional<int> GradientDocument::pinStop(int row, double position)
{
    const int count = int(_stops.size());
    if (row < 1 || row >= count || !(position >= 0.0 && position <= 1.0))
        return std::nullopt;
    StopPins pins = _pinsOrNone();
    if (pins[std::size_t(row)] == position)
        return std::nullopt;
    std::vector<Color> after = _stops;
    // Stops stay in the order of their positions: past a pinned neighbour,
    // the stop moves to its place, after the last pinned stop at or before
    // the position.
    const Color stop = after[std::size_t(row)];
    // From here on the indexes count in the list without the stop, as the insertion at the end
    // needs.
    after.erase(after.begin() + row);
    pins.erase(pins.begin() + row);
    std::size_t to = std::size_t(row);
    std::size_t lastBefore = 0;
    std::optional<std::size_t> firstAfter;
    // Finds the pinned neighbours on either side of the position. A pin at exactly the same
    // position counts as before, so the newly pinned stop goes after it.
    for (std::size_t k = 1; k < pins.size(); ++k) {
        if (!pins[k])
            continue;
        if (*pins[k] <= position)
            lastBefore = k;
        else if (!firstAfter)
            firstAfter = k;
    }
    // With pins none, 0.2, none, 0.6, none, pinning stop 2 at 0.7 leaves none, 0.2, 0.6, none. The
    // last pin before is at 2, so the stop goes to 3. Since lastBefore starts at 0, the stop never
    // lands ahead of stop 0.
    if (to <= lastBefore)
        to = lastBefore + 1;
    // The other direction: with the same five pins, stop 4 pinned at 0.3 finds 0.6 at index 3 and
    // takes that index, just ahead of it.
    if (firstAfter && to > *firstAfter)
        to = *firstAfter;
    after.insert(after.begin() + std::ptrdiff_t(to), stop);
    pins.insert(pins.begin() + std::ptrdiff_t(to), position);
    const QString where = percentText(position);
    const QString text = int(to) == row ? QStringLiteral("Pin Stop %1 at %2").arg(row).arg(where)
                                        : QStringLiteral("Pin Stop %1 at %2 (now Stop %3)").arg(row).arg(where).arg(to);
    _push(State{std::move(after), std::move(pins), _blend}, text);
    return int(to);
}

bool GradientDocument::unpinStop(int row)
{
    // Without pins the list is empty, so this range test refuses every row then as well.
    if (row < 1 || row >= int(_pins.size()) || !_pins[std::size_t(row)])
        return false;
    StopPins pins = _pins;
    pins[std::size_t(row)] = std::nullopt;
    return _push(State{_stops, std::move(pins), _blend}, QStringLiteral("Unpin Stop %1").arg(row));
}

// One unfit colour or a wrong number of stops refuses the whole replacement and leaves the
// document as it was. The blend stays.
bool GradientDocument::replaceStops(std::vector<Color> stops, const QString &text, StopPins pins)
{
    if (stops.size() < std::size_t(quillet::MinimumStops) || stops.size() > std::size_t(quillet::MaximumStops)
        || !std::all_of(stops.begin(), stops.end(), [](const Color &stop) { return finite(stop); }))
        return false;
    for (Color &stop : stops)
        stop = inRgb(stop);
    return _push(State{std::move(stops), std::move(pins), _blend}, text);
}

// Stops, pins and blend change in a single undo step, under the same conditions as replaceStops.
bool GradientDocument::replaceGradient(std::vector<Color> stops, const Blend &blend, const QString &text, StopPins pins)
{
    if (stops.size() < std::size_t(quillet::MinimumStops) || stops.size() > std::size_t(quillet::MaximumStops)
        || !std::all_of(stops.begin(), stops.end(), [](const Color &stop) { return finite(stop); }))
        return false;
    for (Color &stop : stops)
        stop = inRgb(stop);
    return _push(State{std::move(stops), std::move(pins), blend}, text);
}

void GradientDocument::reset(std::vector<Color> stops, const Blend &blend)
{
    // The old commands hold whole states of the former gradient, and undoing one would bring it
    // back. Clearing can itself send fileChanged while the old path is still set; the one at the
    // end comes when everything is new.
    _undoStack.clear();
    _path.clear();
    _name.clear();
    setGradient(std::move(stops), blend);
    Q_EMIT fileChanged();
}

// The name is not part of State, so undo does not bring back an earlier one.
void GradientDocument::setName(const QString &name)
{
    if (name == _name)
        return;
    _name = name;
    Q_EMIT fileChanged();
}

// Returns the reason for a failure, or nothing on success. The document is not touched until the
// contents have been accepted, so a failed open keeps the present gradient, its path and its undo
// steps.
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
    setState({gradient.stops, gradient.pins, gradient.blend});
    Q_EMIT fileChanged();
    return std::nullopt;
}

std::optional<QString> GradientDocument::save(const QString &path)
{
    // A failed write returns here, before the path and the clean mark change, so the document
    // still counts as unsaved if it did before.
    if (std::optional<QString> why = quillet::saveWholeFile(path, quillet::GradientFile::write(_stops, _name, _blend, _pins)))
        return why;
    _path = path;
    // Comes after the path is set, because it may send fileChanged through the stack. The stack
    // stays silent if it was clean already, so the signal below is needed when an unchanged
    // gradient is saved under another path.
    _undoStack.setClean();
    Q_EMIT fileChanged();
    return std::nullopt;
}

} // namespace quillet
