#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

// Text from outside (a web page's URL, a server's message) made safe to
// write on a terminal: control characters (C0, DEL and C1, which terminals
// read as commands: colours, the window title, cursor moves) and bytes that
// are no UTF-8 are written as \xNN or \u{NN}; everything else stays. A text
// longer than maxCharacters code points is cut there and ends in "...".
std::string printable(std::string_view text, std::size_t maxCharacters = std::string_view::npos);

// How much of a URL a report quotes.
inline constexpr std::size_t ReportedUrlCharacters = 200;

// The URL in quotes as a report shows it: printable, cut to
// ReportedUrlCharacters.
std::string quotedUrl(std::string_view url);

} // namespace quillet
