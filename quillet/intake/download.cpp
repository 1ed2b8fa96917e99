/*
 * Fetches the body behind an http or https URL with libcurl. httpUrlOf first turns the source text
 * into a normalised absolute URL or nothing, and download goes no further without one. Each call
 * then sets up a handle of its own, and the transfer feeds appendToBody, which gathers the body
 * under the size limit. Bytes are returned only for a finished transfer with a status below 400;
 * otherwise download throws.
 */
#include "intake/download.h"

#include "core/code/reporttext.h"

#include <QString>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace quillet {

namespace {

// The result stays in the static, so after a failed start every later call throws as well instead
// of trying again.
void initialiseCurlOnce()
{
    // Not thread-safe in older libcurl: done once, on first use.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        throw std::runtime_error(std::string("the HTTP client could not start: ") + curl_easy_strerror(initialised));
}

struct Body {
    QByteArray data;
    std::int64_t limit;
    bool tooLarge = false;
};

// libcurl calls this for each piece of the body. Returning fewer bytes than were offered makes it
// stop with a general write error, so the flag tells download the real cause. The check comes
// before the append: the data never passes the limit, while a body of exactly the limit is
// accepted.
std::size_t appendToBody(char *bytes, std::size_t size, std::size_t count, void *user)
{
    auto *body = static_cast<Body *>(user);
    const std::size_t length = size * count;
    if (std::int64_t(body->data.size()) + std::int64_t(length) > body->limit) {
        body->tooLarge = true;
        return 0; // aborts the transfer
    }
    body->data.append(bytes, qsizetype(length));
    return length;
}

// curl_easy_setopt is variadic and converts nothing, so the type deduced here must be the one the
// option expects: 1L and not 1, curl_off_t for the large file size.
template <typename Value>
void set(CURL *curl, CURLoption option, Value value)
{
    const CURLcode code = curl_easy_setopt(curl, option, value);
    if (code != CURLE_OK)
        throw std::runtime_error(std::string("the HTTP client refused an option: ") + curl_easy_strerror(code));
}

} // namespace

std::optional<std::string> httpUrlOf(std::string_view source)
{
    // Leading and trailing C0 controls and spaces go; tabs and line breaks
    // inside are removed.
    while (!source.empty() && std::uint8_t(source.front()) <= 0x20)
        source.remove_prefix(1);
    while (!source.empty() && std::uint8_t(source.back()) <= 0x20)
        source.remove_suffix(1);
    std::string url;
    for (const char c : source)
        if (c != '\t' && c != '\n' && c != '\r')
            url += c;

    const std::size_t colon = url.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    std::string scheme = url.substr(0, colon);
    for (char &c : scheme)
        c = char(std::tolower(std::uint8_t(c)));
    if ((scheme != "http" && scheme != "https") || url.compare(colon + 1, 2, "//") != 0)
        return std::nullopt;
    const std::size_t authorityStart = colon + 3;
    // The authority ends at the first of these characters or at the end of the text. It is copied
    // unencoded and left to QUrl's strict parse below.
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());

    // Path, query and fragment: what may stand in a URL as it is stays;
    // anything else is percent-encoded as UTF-8 bytes, a "%" that starts no
    // escape included.
    std::string normalised = scheme + "://" + url.substr(authorityStart, authorityEnd - authorityStart);
    constexpr std::string_view Kept = "-._~:/?#@!$&'()*+,;=";
    bool inFragment = false;
    for (std::size_t i = authorityEnd; i < url.size(); ++i) {
        const auto c = std::uint8_t(url[i]);
        const bool hexFollows = i + 2 < url.size() && std::isxdigit(std::uint8_t(url[i + 1]))
                                && std::isxdigit(std::uint8_t(url[i + 2]));
        const bool fragmentStart = c == '#' && !inFragment;
        // Only the first "#" stays, as the start of the fragment; a later one becomes %23. For
        // example, "/a b%zz#c#d" becomes "/a%20b%25zz#c%23d".
        if (std::isalnum(c) || (c < 0x80 && Kept.find(char(c)) != std::string_view::npos && (c != '#' || fragmentStart))
            || (c == '%' && hexFollows)) {
            normalised += char(c);
        } else {
            static constexpr char Hex[] = "0123456789ABCDEF";
            normalised += '%';
            normalised += Hex[c >> 4];
            normalised += Hex[c & 0xf];
        }
        inFragment = inFragment || fragmentStart;
    }

    // QUrl only judges here: strict mode refuses what tolerant mode would mend, and the string
    // built above is what gets returned.
    const QUrl parsed(QString::fromUtf8(normalised.data(), qsizetype(normalised.size())), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return std::nullopt;
    return normalised;
}

bool isHttpUrl(std::string_view url)
{
    return httpUrlOf(url).has_value();
}

QByteArray download(const std::string &url, const DownloadOptions &options)
{
    const std::optional<std::string> normalised = httpUrlOf(url);
    if (!normalised)
        throw std::runtime_error("not an absolute http or https URL: " + quotedUrl(url));
    initialiseCurlOnce();
    // The handle is freed on every way out, the throws from set included.
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle)
        throw std::runtime_error("the HTTP client could not start");
    CURL *curl = handle.get();

    const DownloadLimits &limits = options.limits;
    Body body{{}, limits.maxBodyBytes};
    // Zeroed so that an empty first byte later means libcurl left no text here; the general
    // message for the code is used then.
    char error[CURL_ERROR_SIZE] = {};
    set(curl, CURLOPT_ERRORBUFFER, error);
    set(curl, CURLOPT_URL, normalised->c_str());
    set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_FOLLOWLOCATION, 1L);
    set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_MAXREDIRS, 10L);
    set(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.trustedCertificates.empty())
        set(curl, CURLOPT_CAINFO, options.trustedCertificates.c_str());
    set(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Timeouts by signal do not mix with threads.
    set(curl, CURLOPT_NOSIGNAL, 1L);
    set(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect.count()));
    set(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    set(curl, CURLOPT_LOW_SPEED_TIME, long(limits.lowSpeedTime.count()));
    set(curl, CURLOPT_TIMEOUT_MS, long(limits.total.count()));
    // Refuses an announced size at once; appendToBody catches the rest.
    set(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
    set(curl, CURLOPT_WRITEFUNCTION, appendToBody);
    set(curl, CURLOPT_WRITEDATA, &body);

    const CURLcode code = curl_easy_perform(curl);
    // Size is tested first, since a stop by appendToBody also arrives as an error code and would
    // be reported as a plain failed transfer.
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw std::runtime_error("download of " + quotedUrl(url) + " refused: the body is larger than "
                                 + std::to_string(limits.maxBodyBytes) + " bytes");
    if (code != CURLE_OK)
        throw std::runtime_error("download of " + quotedUrl(url) + " failed: "
                                 + (error[0] ? std::string(error) : std::string(curl_easy_strerror(code))));
    // An error page is no picture: the status says why better than its body
    // would.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // With the options set here libcurl counts a 404 as a successful transfer, so the status needs
    // its own test. After redirects it is that of the last response.
    if (status >= 400)
        throw std::runtime_error("HTTP " + std::to_string(status) + " from " + quotedUrl(url));
    return body.data;
}

} // namespace quillet
