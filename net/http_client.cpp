#include "net/http_client.h"

#include "net/curl_init.h"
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

struct HttpClient::Response
{
    Outcome outcome;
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

QByteArray HttpClient::request(const QString &url)
{
    if (busy_) {
        // Another request is waiting for its answer further up this thread's
        // stack; it owns the response.
        qCDebug(lcNet) << "request refused while another runs:" << url;
        return failure_body;
    }
    busy_ = true;
    body_.clear();

    Response response;
    waits::run_off_ui_thread([&] { response = fetch(url); });

    last_ = response.outcome;
    if (!response.answered) {
        qCDebug(lcNet) << "request failed:" << url << response.outcome.reason;
        body_.clear();
        busy_ = false;
        return failure_body;
    }
    if (!response.outcome)
        qCDebug(lcNet) << "reading failed:" << url << response.outcome.reason;
    body_ = response.body;
    // The raw header text holds 1024 bytes; headers that do not fit leave it
    // blank, and no cookie is taken from them.
    if (response.raw_headers.size() <= header_capacity)
        capture_cookies(response.raw_headers, host_of(url));
    busy_ = false;
    return body_;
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
        const Outcome stored = cookies_.set_cookie(url, name, value);
        if (!stored)
            qCDebug(lcNet) << "cookie not stored:" << stored.reason;
    }
}

// Runs on the worker thread: touches nothing of the client but its limits.
HttpClient::Response HttpClient::fetch(const QString &url) const
{
    Response r;
    const QString host = host_of(url);
    const QByteArray host_bytes = gbk::encode(host);
    const QByteArray path_bytes = gbk::encode(path_of(url));
    int port = port_of(url);
    if (port == 0)
        port = 80; // the platform's default port for HTTP
    if (host.isEmpty()) {
        r.outcome = Outcome::failure(QStringLiteral("no host in the address"));
        return r;
    }
    // A line break in the address would end the request line or the Referer
    // early and let the rest pass for headers of its own.
    if (has_control_character(gbk::encode(url))) {
        r.outcome = Outcome::failure(QStringLiteral("control character in the address"));
        return r;
    }

    ensure_curl();
    CURL *curl = curl_easy_init();
    if (!curl) {
        r.outcome = Outcome::failure(QStringLiteral("no HTTP session"));
        return r;
    }
    struct Sink
    {
        Response *response;
        qsizetype max_body;
        bool too_big = false;
    } sink{&r, limits_.max_body};

    auto on_body = +[](char *data, size_t size, size_t count, void *user) -> size_t {
        auto *s = static_cast<Sink *>(user);
        const qsizetype n = static_cast<qsizetype>(size * count);
        if (s->response->body.size() + n > s->max_body) {
            s->too_big = true;
            return 0; // stops the transfer
        }
        s->response->body.append(data, n);
        return size * count;
    };
    auto on_header = +[](char *data, size_t size, size_t count, void *user) -> size_t {
        auto *s = static_cast<Sink *>(user);
        const QByteArray line(data, static_cast<qsizetype>(size * count));
        // A new status line starts the headers of a new response (after 1xx).
        if (line.startsWith("HTTP/"))
            s->response->raw_headers.clear();
        s->response->answered = true;
        // The headers stop counting once past the limit; they are then unused.
        if (s->response->raw_headers.size() <= header_capacity)
            s->response->raw_headers.append(line);
        return size * count;
    };

    const QByteArray address = "http://" + host_bytes + ':' + QByteArray::number(port) + '/';
    curl_slist *headers = nullptr;
    for (const QByteArray &line : extra_headers(url).split('\n')) {
        const QByteArray header = line.trimmed();
        if (!header.isEmpty())
            headers = curl_slist_append(headers, header.constData());
    }

    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_REQUEST_TARGET, path_bytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROXY, ""); // direct, whatever the environment says
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(chunk_size) * 32);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits_.connect_seconds));
    StallGuard stall(limits_.stall_seconds);
    stall.attach(curl);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);

    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    if (sink.too_big) {
        r.answered = false; // a cut-off body is no answer at all
        r.outcome = Outcome::failure(QStringLiteral("body larger than %1 bytes").arg(limits_.max_body));
    } else if (stall.fired()) {
        r.outcome = Outcome::failure(QStringLiteral("no byte moved for %1 s").arg(limits_.stall_seconds));
    } else if (code != CURLE_OK) {
        r.outcome = Outcome::failure(QString::fromUtf8(*error ? error : curl_easy_strerror(code)));
    } else {
        r.outcome = Outcome::success();
    }
    return r;
}

} // namespace net
