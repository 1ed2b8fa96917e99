#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// An image that HTML refers to: the src of its first img element, and the
// image data behind it.

// The prefix of an inline PNG. Exact: letter case matters.
inline constexpr std::string_view InlineImagePrefix = "data:image/png;base64,";

// The src of the first img element (see firstImageTag for how it is found),
// read as browsers read HTML: names match in any letter case and character
// references are resolved. Nothing when the HTML has no img element; throws
// std::runtime_error when the first one has no src (later ones are not tried)
// and when svg or math nest too deeply to follow.
std::optional<std::string> firstImageSource(std::string_view html);

using Download = std::function<QByteArray(const std::string &url)>;

// The data behind an img src. A src that begins with InlineImagePrefix is
// inline: every occurrence of the prefix is removed and the rest is decoded
// as lenient Base64. Anything else goes to `download` as a URL.
// Throws std::runtime_error for Base64 that does not decode; whatever the
// download throws passes through.
QByteArray imageSourceData(const std::string &source, const Download &download);

} // namespace quillet
