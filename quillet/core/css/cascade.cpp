/*
 * Reads CSS rules from style sheets and finds the values they give one property of an SVG element.
 * add() blanks the comments, cuts the text into rules, reads their selectors and declarations and
 * files the rules by their last compound. valuesFor() takes its candidates from those files, tests
 * them right to left and returns the matching values with specificity and order, leaving the
 * choice of a winner to the caller. Sheets must be added in document order, as a rule's position
 * becomes its order, and one object serves one list of elements, as ancestor matches are
 * remembered by parent index.
 */
#include "core/css/cascade.h"

#include "core/css/cssnumber.h"

#include <QHash>

#include <algorithm>

namespace quillet {

namespace {

// CSS's own white space. QChar::isSpace() would also take a no-break space, which separates
// nothing in CSS.
bool isCssSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Comments become spaces; strings keep what looks like one.
QString withoutComments(QStringView text)
{
    QString out = text.toString();
    qsizetype at = 0;
    while (at < out.size()) {
        if (out[at] == u'"' || out[at] == u'\'') {
            at = pastCssString(out, at);
        } else if (out[at] == u'/' && at + 1 < out.size() && out[at + 1] == u'*') {
            qsizetype end = out.indexOf(QLatin1String("*/"), at + 2);
            end = end < 0 ? out.size() : end + 2;
            for (qsizetype k = at; k < end; ++k)
                if (out[k] != u'\n')
                    out[k] = u' ';
            at = end;
        } else {
            ++at;
        }
    }
    return out;
}

// The pieces of `text` between `separator`s outside strings, parentheses
// and brackets.
QList<QStringView> topLevelSplit(QStringView text, QChar separator)
{
    // The pieces are views into `text`, which has to outlive them. Empty pieces are kept, so the
    // list has at least one entry: "a,,b" split at "," gives "a", "" and "b", while "x:f(1;2);y:3"
    // split at ";" gives just "x:f(1;2)" and "y:3".
    QList<QStringView> pieces;
    int depth = 0;
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text[at];
        if (c == u'"' || c == u'\'') {
            at = pastCssString(text, at);
            continue;
        }
        // One counter serves both kinds of bracket. A closing one without a partner is passed
        // over, so the depth cannot drop below 0 and hide the separators after it.
        if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        else if (c == separator && depth == 0) {
            pieces.push_back(text.mid(start, at - start));
            start = at + 1;
        }
        ++at;
    }
    pieces.push_back(text.mid(start));
    return pieces;
}

// The end of the block whose "{" is at `open`: past its matching "}".
qsizetype pastBlock(QStringView text, qsizetype open)
{
    int depth = 0;
    qsizetype at = open;
    while (at < text.size()) {
        const QChar c = text[at];
        if (c == u'"' || c == u'\'') {
            // A brace inside a string, as in content: "}", must not close the block.
            at = pastCssString(text, at);
            continue;
        }
        if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth == 0)
            return at + 1;
        ++at;
    }
    // An unclosed block takes the rest of the text, so a caller cannot count on a "}" before the
    // returned position.
    return text.size();
}

struct AttributeTest {
    QString name;
    char16_t op = 0; // 0: present; '=', '~', '|', '^', '$', '*'
    QString value;
    bool caseless = false;
};

// What one element has to pass in full. Classes and ids are lists because ".a.b" asks for both;
// "*" leaves every field as it is here, so it matches anything and adds nothing to the
// specificity.
struct Compound {
    QString type; // empty: any
    QStringList classes;
    QStringList ids;
    std::vector<AttributeTest> attributes;
    bool firstChild = false;
};

// The compounds stand as written, so the last one is for the element itself and the others are for
// its ancestors. There is one combinator fewer than compounds: "g > a stop" gives three compounds
// and the combinators '>' and ' '.
struct Selector {
    std::vector<Compound> compounds;
    std::vector<char16_t> combinators; // between compounds k and k + 1: ' ' or '>'
    std::array<int, 3> specificity{};
};

// Reads one selector from left to right, with _at on the next character. Anything it does not know
// ends in nullopt, on which add() drops the whole rule. A failed read leaves _at where it stopped,
// so a reader is good for one read().
class SelectorReader {
public:
    explicit SelectorReader(QStringView text)
        : _text(text.trimmed())
    {
    }

    std::optional<Selector> read()
    {
        Selector selector;
        while (true) {
            // An empty selector, or one that ends in ">", fails here, because a compound needs at
            // least one part.
            std::optional<Compound> compound = readCompound();
            if (!compound)
                return std::nullopt;
            selector.compounds.push_back(std::move(*compound));
            // White space is a combinator only if nothing stronger follows: in "a > b" the space
            // before ">" is ignored, in "a b" it is the descendant combinator.
            const bool spaced = skipSpaces();
            if (atEnd())
                break;
            if (_text[_at] == u'>') {
                ++_at;
                skipSpaces();
                selector.combinators.push_back(u'>');
            } else if (spaced) {
                selector.combinators.push_back(u' ');
            } else {
                return std::nullopt; // "+", "~" or a stray character
            }
        }
        // Attribute tests and :first-child weigh as much as a class. "g#x .c[d]:first-child stop"
        // adds up to one id, three of the class kind and two types: (1, 3, 2).
        for (const Compound &c : selector.compounds) {
            selector.specificity[0] += int(c.ids.size());
            selector.specificity[1] += int(c.classes.size() + c.attributes.size()) + (c.firstChild ? 1 : 0);
            selector.specificity[2] += c.type.isEmpty() ? 0 : 1;
        }
        return selector;
    }

private:
    bool atEnd() const { return _at >= _text.size(); }

    bool skipSpaces()
    {
        const qsizetype from = _at;
        while (!atEnd() && isCssSpace(_text[_at]))
            ++_at;
        return _at > from;
    }

    // An identifier without escapes; a selector that needs them is one this
    // reader drops.
    QString identifier()
    {
        const qsizetype from = _at;
        while (!atEnd() && isCssNameChar(_text[_at]))
            ++_at;
        const QStringView name = _text.mid(from, _at - from);
        // A name may not start with a digit, or with "-" and a digit. _at has already moved on,
        // which is fine because the callers give up on an empty name.
        if (name.isEmpty() || name[0].isDigit() || (name[0] == u'-' && name.size() > 1 && name[1].isDigit()))
            return {};
        return name.toString();
    }

    std::optional<Compound> readCompound()
    {
        Compound compound;
        bool any = false;
        if (!atEnd() && _text[_at] == u'*') {
            ++_at;
            any = true;
        } else if (!atEnd() && isCssNameChar(_text[_at])) {
            // The type keeps its case, since compoundMatches() compares it exactly:
            // "linearGradient" in lower case would match no such SVG element.
            compound.type = identifier();
            if (compound.type.isEmpty())
                return std::nullopt;
            any = true;
        }
        while (!atEnd()) {
            const QChar c = _text[_at];
            if (c == u'.' || c == u'#') {
                ++_at;
                const QString name = identifier();
                if (name.isEmpty())
                    return std::nullopt;
                (c == u'.' ? compound.classes : compound.ids) << name;
            } else if (c == u'[') {
                ++_at;
                std::optional<AttributeTest> test = attributeTest();
                if (!test)
                    return std::nullopt;
                compound.attributes.push_back(std::move(*test));
            } else if (c == u':') {
                ++_at;
                const std::optional<QString> pseudo = asciiLower(identifier());
                // An empty optional differs from any string, so a name asciiLower() cannot give is
                // refused like an unknown one. The second colon of "::" leaves an empty name and
                // ends here too.
                if (pseudo != QLatin1String("first-child"))
                    return std::nullopt;
                compound.firstChild = true;
            } else if (isCssSpace(c) || c == u'>' || c == u'+' || c == u'~') {
                break;
            } else {
                return std::nullopt; // "|", "\\", "::", ...
            }
            any = true;
        }
        // Nothing was read, as at the end of the text or before a stray ">". Without this check an
        // empty compound would match every element.
        if (!any)
            return std::nullopt;
        return compound;
    }

    // Entered just behind "[" and left just behind "]". White space is allowed around the name,
    // the operator and the value, but not inside "~=" and its like.
    std::optional<AttributeTest> attributeTest()
    {
        AttributeTest test;
        skipSpaces();
        test.name = identifier();
        if (test.name.isEmpty())
            return std::nullopt;
        // A namespaced name ("xlink:href") as the document writes it.
        if (!atEnd() && _text[_at] == u':') {
            ++_at;
            const QString local = identifier();
            if (local.isEmpty())
                return std::nullopt;
            test.name += u':' + local;
        }
        skipSpaces();
        if (atEnd())
            return std::nullopt;
        if (_text[_at] == u']') {
            ++_at;
            return test;
        }
        const char16_t first = _text[_at].unicode();
        if (first == u'=') {
            test.op = u'=';
            ++_at;
        } else if ((first == u'~' || first == u'|' || first == u'^' || first == u'$' || first == u'*') && _at + 1 < _text.size()
                   && _text[_at + 1] == u'=') {
            test.op = first;
            _at += 2;
        } else {
            return std::nullopt;
        }
        skipSpaces();
        if (atEnd())
            return std::nullopt;
        if (_text[_at] == u'"' || _text[_at] == u'\'') {
            // `end` lies behind the closing quote, so the inner text is two shorter than the span:
            // with the opening quote of "ab" at 5, end is 9 and the length 9 - 5 - 2 = 2.
            const qsizetype end = pastCssString(_text, _at);
            const QStringView quoted = _text.mid(_at + 1, end - _at - 2);
            // An unclosed string does not end in its opening quote. One with a backslash is
            // refused because its escapes are not decoded, and the raw text would be compared
            // wrongly.
            if (end > _text.size() || _text[end - 1] != _text[_at] || quoted.contains(u'\\'))
                return std::nullopt;
            test.value = quoted.toString();
            _at = end;
        } else {
            test.value = identifier();
            if (test.value.isEmpty())
                return std::nullopt;
        }
        skipSpaces();
        // The flag may follow a quoted value directly. An unquoted one needs a space before it, or
        // identifier() would have taken the letter as part of the value. "s" asks for the exact
        // comparison that is the default anyway.
        if (!atEnd() && (_text[_at] == u'i' || _text[_at] == u'I' || _text[_at] == u's' || _text[_at] == u'S')) {
            test.caseless = _text[_at] == u'i' || _text[_at] == u'I';
            ++_at;
            skipSpaces();
        }
        if (atEnd() || _text[_at] != u']')
            return std::nullopt;
        ++_at;
        return test;
    }

    QStringView _text;
    qsizetype _at = 0;
};

// The pointer leads into `element` and lives no longer than it. Null means the attribute is
// absent, which differs from an empty value: [a] matches a="" as well.
const QString *attributeValue(const StyledElement &element, const QString &name)
{
    for (const auto &[key, value] : element.attributes)
        if (key == name)
            return &value;
    return nullptr;
}

bool attributeMatches(const AttributeTest &test, const StyledElement &element)
{
    const QString *found = attributeValue(element, test.name);
    if (!found)
        return false;
    const Qt::CaseSensitivity cs = test.caseless ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString &v = *found;
    switch (test.op) {
    case 0:
        return true;
    case u'=':
        return v.compare(test.value, cs) == 0;
    case u'~':
        // The test looks for one whole word, and a word is neither empty nor holds a space, so
        // such a value can match nothing.
        if (test.value.isEmpty() || test.value.contains(u' '))
            return false;
        for (const QString &word : v.split(u' ', Qt::SkipEmptyParts))
            if (word.compare(test.value, cs) == 0)
                return true;
        return false;
    case u'|':
        // "en" matches "en" and "en-US" but not "english".
        return v.compare(test.value, cs) == 0 || v.startsWith(test.value + u'-', cs);
    case u'^':
        // Every string starts with the empty one, so without the check [a^=""] would match any
        // element that has the attribute. CSS has it match none, and likewise for "$=" and "*=".
        return !test.value.isEmpty() && v.startsWith(test.value, cs);
    case u'$':
        return !test.value.isEmpty() && v.endsWith(test.value, cs);
    case u'*':
        return !test.value.isEmpty() && v.contains(test.value, cs);
    default:
        return false;
    }
}

bool compoundMatches(const Compound &compound, const StyledElement &element)
{
    if (!compound.type.isEmpty() && compound.type != element.name)
        return false;
    if (compound.firstChild && !element.firstChild)
        return false;
    for (const QString &id : compound.ids)
        if (id != element.id)
            return false;
    for (const QString &name : compound.classes)
        if (!element.classes.contains(name))
            return false;
    for (const AttributeTest &test : compound.attributes)
        if (!attributeMatches(test, element))
            return false;
    return true;
}

// Right to left, as browsers match: a descendant combinator that finds no
// ancestor for the rest fails for every ancestor above too, which keeps a
// selector's walk linear in the depth.
enum class Outcome { Matched, FailsHere, FailsEverywhere };

// Tells whether compounds 0 to k hold above `child`, which already matched compound k + 1.
// FailsHere lets a descendant step further right try a higher ancestor; FailsEverywhere says that
// no higher one can help either. The parent chain in `elements` must end in a negative index, or
// the walk would not stop.
Outcome matchLeftOf(const Selector &selector, std::size_t k, int child, const std::vector<StyledElement> &elements)
{
    const Compound &compound = selector.compounds[k];
    if (selector.combinators[k] == u'>') {
        const int parent = elements[std::size_t(child)].parent;
        // `child` is at the root. Whatever lies to the left has nowhere to match, and a start from
        // higher up does not exist.
        if (parent < 0)
            return Outcome::FailsEverywhere;
        if (!compoundMatches(compound, elements[std::size_t(parent)]))
            return Outcome::FailsHere;
        return k == 0 ? Outcome::Matched : matchLeftOf(selector, k - 1, parent, elements);
    }
    // Nearest ancestor first. For "g > a stop" with a stop inside a, inside x, inside another a,
    // inside g, the inner a fails because its parent is x; that is FailsHere, so the loop goes on
    // to the outer a, whose parent g matches.
    for (int above = elements[std::size_t(child)].parent; above >= 0; above = elements[std::size_t(above)].parent) {
        if (!compoundMatches(compound, elements[std::size_t(above)]))
            continue;
        if (k == 0)
            return Outcome::Matched;
        const Outcome outcome = matchLeftOf(selector, k - 1, above, elements);
        if (outcome != Outcome::FailsHere)
            return outcome;
    }
    return Outcome::FailsEverywhere;
}

struct Declaration {
    QString property; // lower case
    QString value;
    bool important = false;
};

// Splits at the semicolons outside strings and brackets, and skips a piece that is no declaration
// without losing those after it. The strings are copies, so `block` need not outlive the result.
std::vector<Declaration> readDeclarations(QStringView block)
{
    std::vector<Declaration> declarations;
    for (QStringView piece : topLevelSplit(block, u';')) {
        // The first colon ends the property, so a value may hold more of them. An index of 0 means
        // there is no property name, -1 no colon at all.
        const qsizetype colon = piece.indexOf(u':');
        if (colon <= 0)
            continue;
        const std::optional<QString> property = asciiLower(piece.left(colon).trimmed());
        if (!property || property->isEmpty())
            continue;
        QStringView value = piece.mid(colon + 1).trimmed();
        bool important = false;
        // The last "!" counts, and space behind it is allowed: "red ! important" gives "red" and
        // the flag. With any other word after it, the "!" stays part of the value.
        const qsizetype bang = value.lastIndexOf(u'!');
        if (bang >= 0 && asciiLower(value.mid(bang + 1).trimmed()) == QLatin1String("important")) {
            important = true;
            value = value.left(bang).trimmed();
        }
        declarations.push_back({*property, value.toString(), important});
    }
    return declarations;
}

// `block` is an index into Data::blocks, not a pointer, because that vector moves its contents as
// it grows.
struct Rule {
    Selector selector;
    int block = 0;
};

} // namespace

struct SvgStyleSheets::Data {
    // Each rule's declarations once, shared by the selectors of its list.
    std::vector<std::vector<Declaration>> blocks;
    // In document order and only ever appended to, so an index stays valid in the files and in
    // leftMatches. Index + 1 is the order valuesFor() reports.
    std::vector<Rule> rules;
    // Rules filed by what their last compound asks first: an id, a class, a
    // type, or nothing of these.
    QHash<QString, std::vector<int>> byId;
    QHash<QString, std::vector<int>> byClass;
    QHash<QString, std::vector<int>> byType;
    std::vector<int> universal;
    // Both counts run over all sheets added, and take in the rules that are dropped later, so they
    // may exceed what is stored.
    int selectors = 0;
    int declarations = 0;
    // Whether a rule's selector, but for its last compound, holds above a
    // parent: (rule, parent) -> matched.
    mutable QHash<quint64, bool> leftMatches;

    // A rule goes into one file only, under the rarest thing its last compound asks for.
    // "stop.a#b" is filed by id "b"; an element without that id cannot match it, so looking
    // nowhere else misses nothing.
    void file(int rule)
    {
        const Compound &last = rules[std::size_t(rule)].selector.compounds.back();
        if (!last.ids.isEmpty())
            byId[last.ids.front()].push_back(rule);
        else if (!last.classes.isEmpty())
            byClass[last.classes.front()].push_back(rule);
        else if (!last.type.isEmpty())
            byType[last.type].push_back(rule);
        else
            universal.push_back(rule);
    }
};

SvgStyleSheets::SvgStyleSheets()
    : _data(std::make_unique<Data>())
{
}

// Defined here, where Data is complete, because unique_ptr needs the full type to delete it. An
// object that was moved from holds no Data and can only be assigned to or destroyed.
SvgStyleSheets::~SvgStyleSheets() = default;
SvgStyleSheets::SvgStyleSheets(SvgStyleSheets &&) noexcept = default;
SvgStyleSheets &SvgStyleSheets::operator=(SvgStyleSheets &&) noexcept = default;

int SvgStyleSheets::selectorCount() const
{
    return _data->selectors;
}

int SvgStyleSheets::declarationCount() const
{
    return _data->declarations;
}

// Each round of the loop takes one rule or at-rule, from its first character to its end. On a
// refusal the rules read before it stay filed, and the counts include the one that went too far.
std::optional<QString> SvgStyleSheets::add(const QString &sheet)
{
    const QString text = withoutComments(sheet);
    const QStringView view(text);
    qsizetype at = 0;
    while (at < view.size()) {
        while (at < view.size() && isCssSpace(view[at]))
            ++at;
        if (at >= view.size())
            break;
        // The HTML comment marks a sheet may be wrapped in.
        if (view.mid(at, 4) == QLatin1String("<!--")) {
            at += 4;
            continue;
        }
        if (view.mid(at, 3) == QLatin1String("-->")) {
            at += 3;
            continue;
        }
        // An at-rule ends at its ";" or with its block, whichever comes
        // first; none is read, and what follows is.
        const bool atRule = view[at] == u'@';
        // Finds the "{" that opens the block, or the ";" of an at-rule. Brackets and strings are
        // stepped over, so [a="{"] does not end the selector list.
        qsizetype k = at;
        int depth = 0;
        while (k < view.size()) {
            const QChar c = view[k];
            if (c == u'"' || c == u'\'') {
                k = pastCssString(view, k);
                continue;
            }
            if (c == u'(' || c == u'[')
                ++depth;
            else if ((c == u')' || c == u']') && depth > 0)
                --depth;
            else if (depth == 0 && (c == u'{' || (atRule && c == u';')))
                break;
            ++k;
        }
        // The text ends before any block opens, so there is no rule left to read.
        if (k >= view.size())
            break;
        if (view[k] == u';') {
            at = k + 1;
            continue;
        }
        const qsizetype end = pastBlock(view, k);
        if (!atRule) {
            const QList<QStringView> list = topLevelSplit(view.mid(at, k - at), u',');
            // Counted before the selectors are read, so a long list is refused without the work of
            // parsing it.
            _data->selectors += int(list.size());
            if (_data->selectors > MostStyleSelectors)
                return QStringLiteral("the style sheets have more than %1 selectors (%2 and more)")
                    .arg(MostStyleSelectors)
                    .arg(_data->selectors);
            std::vector<Selector> read;
            read.reserve(std::size_t(list.size()));
            for (QStringView one : list) {
                std::optional<Selector> selector = SelectorReader(one).read();
                if (!selector) {
                    // One unreadable selector empties the list, and the check further down then
                    // drops the rule. Its declarations are still read and counted.
                    read.clear();
                    break;
                }
                read.push_back(std::move(*selector));
            }
            const qsizetype inside = k + 1;
            // An unclosed block has no "}" to leave out. For a sheet that ends in "a{", end and
            // inside are equal and the block is empty.
            const qsizetype close = end > inside && view[end - 1] == u'}' ? end - 1 : end;
            std::vector<Declaration> declarations = readDeclarations(view.mid(inside, close - inside));
            _data->declarations += int(declarations.size());
            if (_data->declarations > MostStyleDeclarations)
                return QStringLiteral("the style sheets have more than %1 declarations (%2 and more)")
                    .arg(MostStyleDeclarations)
                    .arg(_data->declarations);
            if (!read.empty() && !declarations.empty()) {
                _data->blocks.push_back(std::move(declarations));
                const int block = int(_data->blocks.size()) - 1;
                for (Selector &selector : read) {
                    _data->rules.push_back({std::move(selector), block});
                    _data->file(int(_data->rules.size()) - 1);
                }
            }
        }
        at = end;
    }
    return std::nullopt;
}

std::vector<StyleValue> styleAttributeValues(const QString &style, const QString &property)
{
    std::vector<StyleValue> values;
    // The declarations own their strings, so the stripped text may go before the loop's body runs.
    // Order 0 and the zero specificity mark these values, as sheet rules start at order 1.
    for (const Declaration &d : readDeclarations(withoutComments(style)))
        if (d.property == property)
            values.push_back({d.value, d.important, {}, 0});
    return values;
}

// `element` must be a valid index into `elements`, and the list must be the one used in earlier
// calls on this object. Being const does not make parallel calls possible, since leftMatches is
// written here.
std::vector<StyleValue> SvgStyleSheets::valuesFor(const std::vector<StyledElement> &elements, int element, const QString &property) const
{
    const StyledElement &self = elements[std::size_t(element)];
    std::vector<int> candidates;
    const auto take = [&](const QHash<QString, std::vector<int>> &index, const QString &key) {
        const auto found = index.constFind(key);
        if (found != index.cend())
            candidates.insert(candidates.end(), found->begin(), found->end());
    };
    if (!self.id.isEmpty())
        take(_data->byId, self.id);
    QStringList classes = self.classes;
    // class="a a" would otherwise take the rules filed under "a" twice and return their values
    // twice.
    classes.removeDuplicates();
    for (const QString &name : classes)
        take(_data->byClass, name);
    take(_data->byType, self.name);
    candidates.insert(candidates.end(), _data->universal.begin(), _data->universal.end());
    // The candidates come file by file; sorting the indexes restores document order across them.
    // No index occurs twice, as a rule sits in one file.
    std::sort(candidates.begin(), candidates.end());

    std::vector<StyleValue> values;
    for (const int index : candidates) {
        const Rule &rule = _data->rules[std::size_t(index)];
        const std::vector<Declaration> &block = _data->blocks[std::size_t(rule.block)];
        // Checked before the selector because it is cheap, and many rules do not set the property
        // at all.
        const auto holds = std::find_if(block.begin(), block.end(), [&](const Declaration &d) { return d.property == property; });
        if (holds == block.end())
            continue;
        const Selector &selector = rule.selector;
        if (!compoundMatches(selector.compounds.back(), self))
            continue;
        if (selector.compounds.size() > 1) {
            // Rule index in the upper half, parent in the lower. The + 1 turns the root's -1 into
            // 0: rule 3 under parent 7 gives 3 * 2^32 + 8.
            const quint64 key = (quint64(quint32(index)) << 32) | quint32(self.parent + 1);
            auto known = _data->leftMatches.constFind(key);
            // The element itself was tested above, so what is stored depends on the rule and the
            // parent alone and holds for the siblings too. The second-to-last compound is where
            // the walk starts.
            if (known == _data->leftMatches.cend())
                known = _data->leftMatches.insert(
                    key, matchLeftOf(selector, selector.compounds.size() - 2, element, elements) == Outcome::Matched);
            if (!*known)
                continue;
        }
        // A block may set the property more than once; the values share one order, so their
        // sequence in the result tells the later from the earlier.
        for (const Declaration &d : block)
            if (d.property == property)
                values.push_back({d.value, d.important, selector.specificity, index + 1});
    }
    return values;
}

} // namespace quillet
