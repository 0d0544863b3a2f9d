/*
 * Drives FTP over one libcurl easy handle kept in Session. connect builds the base URL and
 * credentials and logs in with a request that transfers nothing. It keeps the session only if that
 * login succeeds. change_directory, upload and download then reuse the handle: each calls prepare
 * to reset the options and set the URL, adds its own options, and runs perform. perform enforces
 * the command deadline that connect set, and a stall limit. The current directory lives in Session
 * as an encoded prefix and advances only when the server accepts it.
 */
#include "net/ftp_client.h"

#include "net/curl_handles.h"
#include "net/stall_guard.h"
#include "platform/gbk.h"
#include "platform/safe_file.h"

#include <QFile>
#include <QFileInfo>

namespace net {

struct FtpClient::Session
{
    curl::Easy curl; // its cleanup closes the connection
    QByteArray base; // "ftp://host:port/"
    QByteArray user;
    QByteArray password;
    QByteArray directory; // current remote directory, encoded, ends in "/" or empty
    bool passive = false;
    // It is mutable so that the const prepare can give it to libcurl and clear it before each
    // command.
    mutable char error[CURL_ERROR_SIZE] = {};
};

FtpClient::FtpClient() = default;
FtpClient::~FtpClient() = default;

bool FtpClient::connected() const
{
    return session_ != nullptr;
}

// Encodes to GBK, then percent-encodes every byte except "/". A space becomes "%20", and "a/b"
// stays two path segments.
QByteArray FtpClient::url_path_of(const QString &name)
{
    return gbk::encode(name).toPercentEncoding("/");
}

namespace {

// Refuses a host that would change the URL's shape: control characters, space, "/", "?", "#", "@",
// "\" or DEL. An empty host is refused too.
bool fit_for_url(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c == u' ' || c == u'/' || c == u'?' || c == u'#' || c == u'@' || c == u'\\'
            || c.unicode() == 0x7f)
            return false;
    }
    return !text.isEmpty();
}

} // namespace

// Options every command shares; curl_easy_reset keeps the open connection.
void FtpClient::prepare(const QByteArray &remote) const
{
    CURL *curl = session_->curl.get();
    // Without the reset, an upload's CURLOPT_UPLOAD or its read callback would stay set for the
    // next download.
    curl_easy_reset(curl);
    const QByteArray url = session_->base + remote;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, session_->user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, session_->password.constData());
    // FTPPORT "-" selects active mode on the default address. Leaving it unset keeps libcurl's
    // passive default.
    if (!session_->passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    // An empty proxy turns off any proxy taken from the environment.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits_.connect_seconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(limits_.stall_seconds));
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(limits_.stall_seconds) * 1000);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, session_->error);
    // The FTP dialogue on standard error, for whoever sets up a server.
    if (qEnvironmentVariableIsSet("SCRIVEL_FTP_TRACE"))
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    session_->error[0] = '\0';
}

Status FtpClient::perform(const char *what) const
{
    using namespace std::chrono;
    // This is the time left until the deadline set at connect. For example, with a 60 s limit and
    // 45 s already spent, this command gets at most 15000 ms.
    const auto left = duration_cast<milliseconds>(deadline_ - steady_clock::now());
    if (left.count() <= 0)
        return Failure(QString::fromLatin1(what)
                           + QStringLiteral(": over the %1 s of the command").arg(limits_.command_seconds),
                       ErrorKind::TimedOut);
    CURL *curl = session_->curl.get();
    // The total timeout is the remaining budget, so a server that keeps trickling bytes still
    // cannot carry the command past the deadline.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    StallGuard stall(limits_.stall_seconds);
    stall.attach(curl);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK)
        return Status::success();
    // A stall is checked before libcurl's own code, so the user reads the stall limit rather than
    // a generic error.
    if (stall.fired())
        return Failure(QString::fromLatin1(what)
                           + QStringLiteral(": no byte moved for %1 s").arg(limits_.stall_seconds),
                       ErrorKind::TimedOut);
    // The error buffer may hold a detail of an earlier step; the code's own
    // text comes first.
    QString why = QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromUtf8(curl_easy_strerror(code));
    if (session_->error[0])
        why += QStringLiteral(" (") + QString::fromUtf8(session_->error) + u')';
    // libcurl's own timeout, from the budget or the connect limit, also counts as TimedOut; every
    // other code is Other.
    return Failure(why, code == CURLE_OPERATION_TIMEDOUT ? ErrorKind::TimedOut : ErrorKind::Other);
}

Status FtpClient::connect(const QString &host, const QString &user, const QString &password, int port, bool passive)
{
    // Dropping the old session closes its connection first; after any failure below, the client is
    // left unconnected.
    session_.reset();
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(limits_.command_seconds);
    if (!fit_for_url(host))
        return Failure(QStringLiteral("connect: unusable server address \"%1\"").arg(host));
    auto session = std::make_unique<Session>();
    session->curl = curl::make_easy();
    if (!session->curl)
        return Failure(QStringLiteral("connect: no FTP session"));
    session->base = "ftp://" + gbk::encode(host) + ':' + QByteArray::number(port) + '/';
    session->user = gbk::encode(user);
    session->password = gbk::encode(password);
    session->passive = passive;
    // The session is installed before the login because prepare and perform reach it through
    // session_. It is dropped again when the login fails.
    session_ = std::move(session);

    // Logs in and stays in the login directory; nothing is transferred.
    prepare(QByteArray());
    curl_easy_setopt(session_->curl.get(), CURLOPT_NOBODY, 1L);
    Status result = perform("connect");
    if (!result)
        session_.reset();
    return result;
}

Status FtpClient::change_directory(const QString &path)
{
    if (!session_)
        return Failure(QStringLiteral("change directory: not connected"));
    // The new directory is relative to the stored prefix: from "docs/", "a" asks for "docs/a/".
    // The trailing slash makes the URL name a directory, so with NOBODY only the change of
    // directory takes place.
    QByteArray directory = session_->directory + url_path_of(path);
    if (!directory.isEmpty() && !directory.endsWith('/'))
        directory += '/';
    prepare(directory);
    curl_easy_setopt(session_->curl.get(), CURLOPT_NOBODY, 1L);
    Status result = perform("change directory");
    if (result)
        session_->directory = directory;
    return result;
}

Status FtpClient::upload(const QString &local_path, const QString &remote_name, bool text)
{
    if (!session_)
        return Failure(QStringLiteral("upload: not connected"));
    QFile file(local_path);
    if (!QFileInfo(local_path).isFile() || !file.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("upload: cannot read ") + local_path);

    // The unary plus turns the captureless lambda into a plain function pointer, the form
    // libcurl's variadic setopt needs. A read error aborts the upload.
    auto on_read = +[](char *buffer, size_t size, size_t count, void *user) -> size_t {
        auto *f = static_cast<QFile *>(user);
        const qint64 n = f->read(buffer, static_cast<qint64>(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
    };
    prepare(session_->directory + url_path_of(remote_name));
    CURL *curl = session_->curl.get();
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, on_read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024);
    return perform("upload");
}

Status FtpClient::download(const QString &remote_name, safe_file::Writer &into, bool text)
{
    if (!session_)
        return Failure(QStringLiteral("download: not connected"));
    if (!into.is_open())
        return Failure(QStringLiteral("download: no file to write into"));

    // Sink keeps the writer's last Status, because libcurl learns only that the callback took
    // fewer bytes than it was given.
    struct Sink
    {
        safe_file::Writer *file;
        Status written = Status::success();
    } sink{&into};
    auto on_write = +[](char *data, size_t size, size_t count, void *user) -> size_t {
        auto *s = static_cast<Sink *>(user);
        s->written = s->file->append(data, static_cast<qsizetype>(size * count));
        // Returning 0 makes libcurl stop with a write error, while sink keeps the writer's own
        // reason.
        return s->written ? size * count : 0;
    };
    prepare(session_->directory + url_path_of(remote_name));
    CURL *curl = session_->curl.get();
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
    const Status result = perform("download");
    if (!sink.written)
        return sink.written; // a full disk says so, not "write error"
    return result;
}

} // namespace net
