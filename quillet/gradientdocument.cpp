/*
 * Holds a gradient's stops, changes them through an undo stack and reads and writes them as JSON
 * files. The editing methods check what they are given, build a changed list of stops and hand it
 * to _push, whose command puts it in place through setStops; undo takes the same way back. open()
 * and reset() bypass the stack and clear it, as its commands hold stops of the former gradient.
 * The stack's clean state stands for an unmodified document, and its changes are passed on as
 * fileChanged.
 */
#include "gradientdocument.h"

#include "jsonzeros.h"

#include "numberformat.h"
#include "savedfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUndoCommand>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One change: the stops before and after, so that undo and redo give back
// exactly what was there.
class StopsCommand : public QUndoCommand
{
public:
    StopsCommand(GradientDocument &document, std::vector<Color> before, std::vector<Color> after, const QString &text)
        : QUndoCommand(text)
        , _document(document)
        , _before(std::move(before))
        , _after(std::move(after))
    {
    }

    // QUndoStack calls redo() as the command is pushed, so this also makes the change the first
    // time. setStops takes its argument by value, so the command keeps its own copy for later
    // rounds.
    void redo() override { _document.setStops(_after); }
    void undo() override { _document.setStops(_before); }

private:
    GradientDocument &_document;
    std::vector<Color> _before;
    std::vector<Color> _after;
};

// Wider than its name: a component beyond ±LargestComponent fails too.
bool finite(const Color &color)
{
    return !GradientDocument::whyNoStop(color);
}

Color inRgb(Color color)
{
    color.toColorSpace(ColorSpace::RGB);
    return color;
}

} // namespace

QByteArray GradientDocument::write(const std::vector<Color> &stops, const QString &name)
{
    QByteArray text = "{\n  \"format\": \"" + QByteArray(FileFormat) + "\",\n  \"version\": "
                      + QByteArray::number(FileVersion) + ",\n";
    if (!name.isEmpty()) {
        // QJson escapes the name as JSON needs it: ["..."] without brackets.
        const QByteArray quoted = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
        text += "  \"name\": " + quoted.mid(1, quoted.size() - 2) + ",\n";
    }
    text += "  \"stops\": [\n";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const glm::vec3 c = inRgb(stops[k])._color;
        // The components go in as text from formatShortestFloat, not as QJson doubles: the float
        // 0.1 widened to double would be written 0.10000000149011612.
        text += "    [" + quillet::formatShortestFloat(c.x) + ", " + quillet::formatShortestFloat(c.y) + ", "
                + quillet::formatShortestFloat(c.z) + "]";
        text += k + 1 < stops.size() ? ",\n" : "\n";
    }
    text += "  ]\n}\n";
    return text;
}

std::variant<GradientDocument::FileContents, GradientDocument::Refusal> GradientDocument::read(const QByteArray &bytes)
{
    if (bytes.size() > LargestFileBytes)
        return Refusal{QStringLiteral("the file is larger than 1 MiB")};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Refusal{QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)};
    if (!document.isObject())
        return Refusal{QStringLiteral("not a gradient file: no JSON object")};
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != QLatin1String(FileFormat))
        return Refusal{QStringLiteral("not a gradient file: the format is not \"%1\"").arg(QLatin1String(FileFormat))};
    const QJsonValue version = object.value(QStringLiteral("version"));
    // JSON numbers arrive as doubles, so 1.0 passes as 1, while 1.5, 0 and the text "1" are
    // refused.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        return Refusal{QStringLiteral("the version is not a whole number from 1")};
    if (version.toDouble() > FileVersion)
        return Refusal{QStringLiteral("version %1 is newer than this Quillet reads (%2)")
                           .arg(version.toDouble(), 0, 'g', 17)
                           .arg(FileVersion)};
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!name.isUndefined() && !name.isString())
        return Refusal{QStringLiteral("the name is not a text")};
    // A missing or wrongly typed "stops" becomes an empty array and is refused here as 0 stops.
    const QJsonArray stops = object.value(QStringLiteral("stops")).toArray();
    if (stops.size() < MinimumStops || stops.size() > MaximumStops)
        return Refusal{QStringLiteral("%1 stops: a gradient has %2 to %3").arg(stops.size()).arg(MinimumStops).arg(MaximumStops)};
    FileContents contents;
    contents.name = name.toString();
    // The JSON reader drops the sign of -0; the text still has it.
    const std::vector<bool> negativeZeros = quillet::negativeZerosOf(bytes, "stops");
    for (qsizetype k = 0; k < stops.size(); ++k) {
        const QJsonArray stop = stops[k].toArray();
        // NaN stands for an entry that is not a number: stopOf refuses it, so such a stop ends in
        // the same refusal below as one out of range.
        const auto number = [&](int i) {
            if (!stop[i].isDouble())
                return double(NAN);
            const std::size_t at = std::size_t(3 * k + i);
            // The signs are used only if there is exactly one entry per component, three for each
            // stop; the green of stop 2 is entry 3 * 2 + 1 = 7.
            const bool negative = negativeZeros.size() == std::size_t(3 * stops.size()) && negativeZeros[at];
            return negative ? -0.0 : stop[i].toDouble();
        };
        std::optional<Color> color;
        if (stops[k].isArray() && stop.size() == 3)
            color = stopOf(float(number(0)), float(number(1)), float(number(2)));
        if (!color)
            return Refusal{QStringLiteral("stop %1 is not three numbers within ±1,000,000").arg(k)};
        contents.stops.push_back(*color);
    }
    return contents;
}

std::optional<QString> GradientDocument::whyNoStop(const Color &color)
{
    for (int c = 0; c < 3; ++c) {
        const float value = color._color[c];
        // Has to come before the size test: a comparison with NaN is false, so NaN would pass
        // there. Exactly ±1,000,000 is still allowed.
        if (!std::isfinite(value))
            return QStringLiteral("a component is not a number or infinite");
        if (std::abs(value) > LargestComponent)
            return QStringLiteral("a component is %1, beyond ±1,000,000").arg(double(value), 0, 'g', 6);
    }
    return std::nullopt;
}

std::optional<Color> GradientDocument::stopOf(float red, float green, float blue)
{
    const Color color(red, green, blue, ColorSpace::RGB);
    if (!finite(color))
        return std::nullopt;
    return color;
}

GradientDocument::GradientDocument(std::vector<Color> stops, QObject *parent)
    : QObject(parent)
    , _stops(std::move(stops))
{
    connect(&_undoStack, &QUndoStack::cleanChanged, this, &GradientDocument::fileChanged);
}

GradientDocument::~GradientDocument()
{
    // The stack says it is clean as it goes: nobody hears of it.
    disconnect(&_undoStack, nullptr, this, nullptr);
}

void GradientDocument::setStops(std::vector<Color> stops)
{
    _stops = std::move(stops);
    Q_EMIT stopsChanged();
}

bool GradientDocument::_push(std::vector<Color> after, const QString &text)
{
    // _stops is copied into the command before push() runs redo(), so the command holds the state
    // from before the change. Pushing also drops commands that were undone and not redone.
    _undoStack.push(new StopsCommand(*this, _stops, std::move(after), text));
    return true;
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
    // A row equal to the number of stops is allowed and appends.
    if (row < 0 || row > int(_stops.size()) || int(_stops.size()) >= MaximumStops || !finite(color))
        return false;
    std::vector<Color> after = _stops;
    after.insert(after.begin() + row, inRgb(color));
    return _push(std::move(after), QStringLiteral("Insert Stop %1").arg(row));
}

bool GradientDocument::deleteStop(int row)
{
    if (row < 0 || row >= int(_stops.size()) || int(_stops.size()) <= MinimumStops)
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
    // Copied before the erase; `to` is the row in the finished list. Moving 0 to 2 in A B C D
    // leaves B C D, then gives B C A D.
    const Color moved = after[std::size_t(from)];
    after.erase(after.begin() + from);
    after.insert(after.begin() + to, moved);
    return _push(std::move(after), QStringLiteral("Move Stop %1").arg(from));
}

bool GradientDocument::reverseStops()
{
    std::vector<Color> after = _stops;
    // A B C D becomes A D C B.
    std::reverse(after.begin() + 1, after.end());
    return _push(std::move(after), QStringLiteral("Reverse Stops"));
}

bool GradientDocument::replaceStops(std::vector<Color> stops, const QString &text)
{
    // All stops are checked before one is converted or pushed, so a single bad stop refuses the
    // whole list.
    if (stops.size() < std::size_t(MinimumStops) || stops.size() > std::size_t(MaximumStops)
        || !std::all_of(stops.begin(), stops.end(), [](const Color &stop) { return finite(stop); }))
        return false;
    for (Color &stop : stops)
        stop = inRgb(stop);
    return _push(std::move(stops), text);
}

void GradientDocument::reset(std::vector<Color> stops)
{
    // Path and name are cleared before setStops, so that a listener to stopsChanged already sees
    // the new document's. The closing fileChanged is needed because clear() signals only when the
    // stack was not clean.
    _undoStack.clear();
    _path.clear();
    _name.clear();
    setStops(std::move(stops));
    Q_EMIT fileChanged();
}

void GradientDocument::setName(const QString &name)
{
    if (name == _name)
        return;
    // Not a command: it cannot be undone and leaves the clean state alone.
    _name = name;
    Q_EMIT fileChanged();
}

std::optional<QString> GradientDocument::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A file of gigabytes is never read whole.
    const QByteArray bytes = file.read(LargestFileBytes + 1);
    // A file over the limit arrives one byte too long, enough for read() to refuse it. The
    // document is touched only once the contents are accepted.
    const auto contents = read(bytes);
    if (const auto *refusal = std::get_if<Refusal>(&contents))
        return refusal->why;
    const auto &gradient = std::get<FileContents>(contents);
    _undoStack.clear();
    _path = path;
    _name = gradient.name;
    setStops(gradient.stops);
    Q_EMIT fileChanged();
    return std::nullopt;
}

std::optional<QString> GradientDocument::save(const QString &path)
{
    if (std::optional<QString> why = quillet::saveWholeFile(path, write(_stops, _name)))
        return why;
    // Set before setClean(), whose cleanChanged already sends fileChanged to listeners. The
    // explicit signal after it covers a document that was clean and is saved under another path.
    _path = path;
    _undoStack.setClean();
    Q_EMIT fileChanged();
    return std::nullopt;
}
