#pragma once

#include "core/formats/importedgradient.h"

namespace quillet {

// The first linearGradient or radialGradient of an SVG document, in
// document order, that has stops of its own or through its href (at most 8
// links within the document, no circle); each stop's stop-color by CSS's
// precedence over its style attribute, the <style> rules (the selectors
// SvgStyleSheets reads) and its stop-color attribute. A gradient of more
// stops than a gradient holds is refused before any rule is matched. A
// document with a DTD is refused unread, so no entity of it is ever
// expanded; one with a start tag over 64 KiB or of more than 256
// attributes is refused before parsing, one nested deeper than
// DeepestSvgNesting as it is read.
//
// Written: a rectangle filled with a linearGradient, each stop-color an
// rgb() of percentages with six decimals, clamped to 0..1.
ImportResult readSvgGradient(const QByteArray &text);

} // namespace quillet
