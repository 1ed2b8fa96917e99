#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// Limits of one download. The window waits for a download, so none may run
// for ever or fill the memory.
struct DownloadLimits {
    std::chrono::milliseconds connect{std::chrono::seconds(10)};
    // Abort when fewer than this many bytes a second arrive for lowSpeedTime.
    long lowSpeedBytesPerSecond = 1024;
    std::chrono::seconds lowSpeedTime{15};
    std::chrono::milliseconds total{std::chrono::seconds(60)};
    // Of the body as delivered, after any content encoding is undone.
    std::int64_t maxBodyBytes = 64 * 1024 * 1024;
};

struct DownloadOptions {
    DownloadLimits limits;
    // A PEM file of authorities to trust instead of the system's; empty for
    // the system's store.
    std::string trustedCertificates;
};

// The URL that an img src names, read as browsers read it: C0 controls and
// spaces around it go, tabs and line breaks inside are removed, and in the
// path, query and fragment every character that may not stand in a URL as
// it is (spaces, quotes, "<>", "{}", "|", "^", "`", "[]", a "%" that starts
// no escape, anything outside ASCII) is percent-encoded. Nothing for
// anything but an absolute http or https URL with a host: relative URLs and
// every other scheme are refused.
std::optional<std::string> httpUrlOf(std::string_view source);
bool isHttpUrl(std::string_view url);

// The body of an HTTP GET of the URL httpUrlOf makes of `url`, with any content
// encoding (gzip, deflate, ...) undone. Redirects are followed, to http and
// https only, at most 10; certificates and host names are verified. Blocks
// until done. Throws std::runtime_error saying what failed: a URL of another
// kind (before any connection), a failed lookup, connection, verification or
// transfer, a limit reached, or an error status ("HTTP 404 from ...": an
// error page is no picture).
QByteArray download(const std::string &url, const DownloadOptions &options = {});

} // namespace quillet
