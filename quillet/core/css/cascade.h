#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace quillet {

// An SVG document's <style> sheets, as far as they colour gradient stops.
//
// What is read: rules of selector lists, each selector a chain of compound
// selectors joined by descendant (space) and child (">") combinators; a
// compound of a type or "*", .classes, #ids, attribute tests ([a], [a=v],
// [a~=v], [a|=v], [a^=v], [a$=v], [a*=v], with an " i" flag) and
// :first-child. A selector list that holds any other selector (sibling
// combinators, other pseudo-classes, pseudo-elements, namespaces) drops its
// whole rule, as renderers drop a rule with a selector they cannot read.
// At-rules (@charset, @import, @media, ...) are passed over, and the rules
// after them are read. Specificity is CSS's tuple (ids, classes, types).
//
// A hostile sheet is bounded: a rule's declarations are kept once, however
// many selectors share them, and a document of more than MostStyleSelectors
// selectors or MostStyleDeclarations declarations is refused by its count.

inline constexpr int MostStyleSelectors = 10000;
inline constexpr int MostStyleDeclarations = 10000;
// Elements nested deeper than this are refused: no gradient tool nests so,
// and it bounds the walk up from a stop to the root.
inline constexpr int DeepestSvgNesting = 256;

// An element of the document as selectors see it.
struct StyledElement {
    QString name; // without its prefix
    QString id;
    QStringList classes;
    QList<QPair<QString, QString>> attributes; // qualified names
    int parent = -1;
    bool firstChild = false;
};

// One value a style sheet gives a stop's property, with its place in the
// cascade.
struct StyleValue {
    QString value;
    bool important = false;
    std::array<int, 3> specificity{}; // ids, classes, types
    qint64 order = 0;                  // the rule's place in the document
};

// The values a style attribute gives `property` (lower case), in order.
std::vector<StyleValue> styleAttributeValues(const QString &style, const QString &property);

class SvgStyleSheets {
public:
    SvgStyleSheets();
    ~SvgStyleSheets();
    SvgStyleSheets(SvgStyleSheets &&) noexcept;
    SvgStyleSheets &operator=(SvgStyleSheets &&) noexcept;

    // Reads one <style> element's text; why the document is refused when it
    // goes past the bounds.
    std::optional<QString> add(const QString &sheet);

    // The values the sheets give `property` (lower case) of `element`, in
    // document order. The element's ancestors are its parent chain in
    // `elements`; all stops of a gradient share their parent, so what
    // selectors ask of the ancestors is worked out once per rule and parent.
    std::vector<StyleValue> valuesFor(const std::vector<StyledElement> &elements, int element, const QString &property) const;

    int selectorCount() const;
    int declarationCount() const;

private:
    struct Data;
    std::unique_ptr<Data> _data;
};

} // namespace quillet
