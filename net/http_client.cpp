#include "net/http_client.h"

#include "net/curl_handles.h"
#include "net/net_log.h"
#include "net/stall_guard.h"
#include "net/url_parts.h"
#include "platform/event_wait.h"
#include "platform/gbk.h"

#include <curl/curl.h>

namespace net {

namespace {

constexpr qsizetype chunk_size = 512;
constexpr qsizetype header_capacity = 1024;
const QByteArray failure_body(255, '\0');

bool has_control_character(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

} // namespace

// The address, split once: what the request goes to and what it says.
struct HttpClient::Target
{
    QString url;
    QString host;
    QByteArray origin; // "http://host:port/", where libcurl connects
    QByteArray path;   // the request target, bytes as typed (GBK)
};

struct HttpClient::Response
{
    Status outcome = Status::success();
    int status = 0;
    QByteArray body;
    QByteArray raw_headers;
    bool answered = false; // the server sent a status line
};

const char *HttpClient::user_agent()
{
    return "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
}

QByteArray HttpClient::extra_headers(const QString &url)
{
    return QByteArrayLiteral("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                             "application/x-shockwave-flash, application/vnd.ms-excel, "
                             "application/vnd.ms-powerpoint, application/msword, */*\r\n")
        + "Referer: " + gbk::encode(url) + "\r\n" + "Accept-Language: zh-cn\r\n";
}

HttpClient::HttpClient() = default;

HttpClient::HttpClient(CookieStore cookies) : cookies_(std::move(cookies)) {}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::get_page_text(const QString &url)
{
    const QByteArray bytes = request(url);
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// Everything a request does on the calling thread: one at a time, the
// transfer off the thread, the cookies of the answer stored.
HttpClient::Response HttpClient::exchange(const QString &url)
{
    Response response;
    if (busy_) {
        // Another request is waiting for its answer further up this thread's
        // stack; it owns the response.
        qCDebug(lcNet) << "request refused while another runs:" << url;
        response.outcome = Failure(QStringLiteral("another request is running"));
        return response;
    }
    const UrlParts parts = split_url(url);
    const Target target{url, parts.host,
                        "http://" + gbk::encode(parts.host) + ':'
                            + QByteArray::number(parts.port == 0 ? 80 : parts.port) + '/',
                        gbk::encode(parts.path)};

    busy_ = true;
    waits::run_off_ui_thread([&] { response = fetch(target); });
    last_ = response.outcome;
    if (!response.outcome)
        qCDebug(lcNet) << (response.answered ? "reading failed:" : "request failed:") << url
                       << response.outcome.reason();
    // The raw header text holds 1024 bytes; headers that do not fit leave it
    // blank, and no cookie is taken from them.
    if (response.answered && response.raw_headers.size() <= header_capacity)
        capture_cookies(response.raw_headers, target.host);
    busy_ = false;
    return response;
}

QByteArray HttpClient::request(const QString &url)
{
    const Response response = exchange(url);
    return response.answered ? response.body : failure_body;
}

Result<HttpClient::Page> HttpClient::get(const QString &url)
{
    Response response = exchange(url);
    if (!response.outcome)
        return response.outcome.failure();
    return Page{response.status, std::move(response.body)};
}

void HttpClient::capture_cookies(const QByteArray &raw_headers, const QString &host)
{
    const QByteArray marker("set-cookie: ");
    if (!raw_headers.toLower().contains(marker))
        return;
    const QByteArray url = "http://" + gbk::encode(host);
    for (QByteArray line : raw_headers.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.toLower().contains(marker))
            continue;
        const QByteArray rest = line.mid(marker.size());
        const qsizetype equals = rest.indexOf('=');
        const QByteArray name = equals < 0 ? rest : rest.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : rest.mid(equals + 1);
        const Status stored = cookies_.set_cookie(url, name, value);
        if (!stored)
            qCDebug(lcNet) << "cookie not stored:" << stored.reason();
    }
}

namespace {

// Where the body and headers of one transfer go, on the worker thread.
struct Sink
{
    QByteArray *body;
    QByteArray *raw_headers;
    bool *answered;
    qsizetype max_body;
    bool too_big = false;

    static size_t on_body(char *data, size_t size, size_t count, void *user)
    {
        auto *s = static_cast<Sink *>(user);
        const qsizetype n = static_cast<qsizetype>(size * count);
        if (s->body->size() + n > s->max_body) {
            s->too_big = true;
            return 0; // stops the transfer
        }
        s->body->append(data, n);
        return size * count;
    }

    static size_t on_header(char *data, size_t size, size_t count, void *user)
    {
        auto *s = static_cast<Sink *>(user);
        const QByteArray line(data, static_cast<qsizetype>(size * count));
        // A new status line starts the headers of a new response (after 1xx).
        if (line.startsWith("HTTP/"))
            s->raw_headers->clear();
        *s->answered = true;
        // The headers stop counting once past the limit; they are then unused.
        if (s->raw_headers->size() <= header_capacity)
            s->raw_headers->append(line);
        return size * count;
    }
};

curl::List header_list(const QString &url)
{
    curl::List headers;
    for (const QByteArray &line : HttpClient::extra_headers(url).split('\n')) {
        const QByteArray header = line.trimmed();
        if (!header.isEmpty() && !curl::append(headers, header.constData()))
            return {};
    }
    return headers;
}

void configure(CURL *curl, const HttpClient::Limits &limits, const QByteArray &origin, const QByteArray &path,
               curl_slist *headers, Sink &sink, char *error)
{
    curl_easy_setopt(curl, CURLOPT_URL, origin.constData());
    curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, path.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, HttpClient::user_agent());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROXY, ""); // direct, whatever the environment says
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(chunk_size) * 32);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect_seconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.total_seconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Sink::on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Sink::on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
}

// What the transfer came to, the first cause that applies.
Status outcome_of(CURLcode code, const Sink &sink, const StallGuard &stall, const HttpClient::Limits &limits,
                  const char *error)
{
    if (sink.too_big)
        return Failure(QStringLiteral("body larger than %1 bytes").arg(limits.max_body), ErrorKind::TooLarge);
    if (stall.fired())
        return Failure(QStringLiteral("no byte moved for %1 s").arg(limits.stall_seconds), ErrorKind::TimedOut);
    if (code == CURLE_OK)
        return Status::success();
    const QString why = QString::fromUtf8(*error ? error : curl_easy_strerror(code));
    return Failure(why, code == CURLE_OPERATION_TIMEDOUT ? ErrorKind::TimedOut : ErrorKind::Other);
}

} // namespace

// Runs on the worker thread: touches nothing of the client but its limits.
HttpClient::Response HttpClient::fetch(const Target &target) const
{
    Response r;
    if (target.host.isEmpty()) {
        r.outcome = Failure(QStringLiteral("no host in the address"));
        return r;
    }
    // A line break in the address would end the request line or the Referer
    // early and let the rest pass for headers of its own.
    if (has_control_character(gbk::encode(target.url))) {
        r.outcome = Failure(QStringLiteral("control character in the address"));
        return r;
    }
    const curl::Easy curl = curl::make_easy();
    const curl::List headers = header_list(target.url);
    if (!curl || !headers) {
        r.outcome = Failure(QStringLiteral("no HTTP session"));
        return r;
    }

    Sink sink{&r.body, &r.raw_headers, &r.answered, limits_.max_body};
    char error[CURL_ERROR_SIZE] = {};
    configure(curl.get(), limits_, target.origin, target.path, headers.get(), sink, error);
    StallGuard stall(limits_.stall_seconds);
    stall.attach(curl.get());

    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    r.outcome = outcome_of(code, sink, stall, limits_, error);
    if (sink.too_big)
        r.answered = false; // a cut-off body is no answer at all
    return r;
}

} // namespace net
