#pragma once

#include "net/cookie_store.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace net {

// Fetches a page over plain HTTP and hands its body back. The program makes
// one at its first update check and keeps it until it ends. A request runs on
// a worker thread while the calling thread keeps painting
// (waits::run_off_ui_thread); a request made while another runs is refused, so
// two never share the response.
class HttpClient
{
public:
    // Limits that keep a dead, slow or hostile server from hanging the
    // program or filling its memory.
    struct Limits
    {
        int connect_seconds = 15;
        int stall_seconds = 30;                // no byte moved for this long fails
        int total_seconds = 60;                // the whole request, however the bytes trickle
        qsizetype max_body = 16 * 1024 * 1024; // a larger body is a failure
    };

    // A complete answer: the status line's code and the whole body.
    struct Page
    {
        int status = 0;
        QByteArray body;
    };

    HttpClient();
    explicit HttpClient(CookieStore cookies);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // The body of the response (whatever the status); on failure 255 zero
    // bytes. A failure while the body is read gives the part read so far.
    QByteArray request(const QString &url);
    // The body up to its first zero byte, bytes unchanged; "" on failure.
    QByteArray get_page_text(const QString &url);
    // The answer with its status, only when it arrived whole: a request
    // that could not be sent, a server that did not answer in time
    // (ErrorKind::TimedOut), a body cut short or larger than the limit
    // (ErrorKind::TooLarge) fail. An error page is an answer.
    Result<Page> get(const QString &url);

    bool busy() const { return busy_; }
    const Status &last_outcome() const { return last_; }
    const CookieStore &cookie_store() const { return cookies_; }
    void set_limits(const Limits &limits) { limits_ = limits; }

    // The headers sent with every request, after Host and User-Agent.
    static QByteArray extra_headers(const QString &url);
    static const char *user_agent();

private:
    struct Target;
    struct Response;
    Response exchange(const QString &url);
    Response fetch(const Target &target) const;
    void capture_cookies(const QByteArray &raw_headers, const QString &host);

    CookieStore cookies_;
    Limits limits_;
    Status last_ = Status::success();
    bool busy_ = false;
};

} // namespace net
