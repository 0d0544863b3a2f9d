#include "net/ftp_client.h"

#include "net/curl_init.h"
#include "net/stall_guard.h"
#include "platform/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <curl/curl.h>

namespace net {

struct FtpClient::Session
{
    CURL *curl = nullptr;
    QByteArray base; // "ftp://host:port/"
    QByteArray user;
    QByteArray password;
    QByteArray directory; // current remote directory, encoded, ends in "/" or empty
    bool passive = false;
    mutable char error[CURL_ERROR_SIZE] = {};

    ~Session()
    {
        if (curl)
            curl_easy_cleanup(curl); // closes the connection
    }
};

FtpClient::FtpClient() = default;
FtpClient::~FtpClient() = default;

bool FtpClient::connected() const
{
    return session_ != nullptr;
}

QByteArray FtpClient::url_path_of(const QString &name)
{
    return gbk::encode(name).toPercentEncoding("/");
}

namespace {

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
    CURL *curl = session_->curl;
    curl_easy_reset(curl);
    const QByteArray url = session_->base + remote;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, session_->user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, session_->password.constData());
    if (!session_->passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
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

Outcome FtpClient::perform(const char *what) const
{
    StallGuard stall(limits_.stall_seconds);
    stall.attach(session_->curl);
    const CURLcode code = curl_easy_perform(session_->curl);
    if (code == CURLE_OK)
        return Outcome::success();
    if (stall.fired())
        return Outcome::failure(QString::fromLatin1(what)
                                + QStringLiteral(": no byte moved for %1 s").arg(limits_.stall_seconds));
    // The error buffer may hold a detail of an earlier step; the code's own
    // text comes first.
    QString why = QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromUtf8(curl_easy_strerror(code));
    if (session_->error[0])
        why += QStringLiteral(" (") + QString::fromUtf8(session_->error) + u')';
    return Outcome::failure(why);
}

Outcome FtpClient::connect(const QString &host, const QString &user, const QString &password, int port, bool passive)
{
    session_.reset();
    if (!fit_for_url(host))
        return Outcome::failure(QStringLiteral("connect: unusable server address \"%1\"").arg(host));
    ensure_curl();
    auto session = std::make_unique<Session>();
    session->curl = curl_easy_init();
    if (!session->curl)
        return Outcome::failure(QStringLiteral("connect: no FTP session"));
    session->base = "ftp://" + gbk::encode(host) + ':' + QByteArray::number(port) + '/';
    session->user = gbk::encode(user);
    session->password = gbk::encode(password);
    session->passive = passive;
    session_ = std::move(session);

    // Logs in and stays in the login directory; nothing is transferred.
    prepare(QByteArray());
    curl_easy_setopt(session_->curl, CURLOPT_NOBODY, 1L);
    Outcome result = perform("connect");
    if (!result)
        session_.reset();
    return result;
}

Outcome FtpClient::change_directory(const QString &path)
{
    if (!session_)
        return Outcome::failure(QStringLiteral("change directory: not connected"));
    QByteArray directory = session_->directory + url_path_of(path);
    if (!directory.isEmpty() && !directory.endsWith('/'))
        directory += '/';
    prepare(directory);
    curl_easy_setopt(session_->curl, CURLOPT_NOBODY, 1L);
    Outcome result = perform("change directory");
    if (result)
        session_->directory = directory;
    return result;
}

Outcome FtpClient::upload(const QString &local_path, const QString &remote_name, bool text)
{
    if (!session_)
        return Outcome::failure(QStringLiteral("upload: not connected"));
    QFile file(local_path);
    if (!QFileInfo(local_path).isFile() || !file.open(QIODevice::ReadOnly))
        return Outcome::failure(QStringLiteral("upload: cannot read ") + local_path);

    auto on_read = +[](char *buffer, size_t size, size_t count, void *user) -> size_t {
        auto *f = static_cast<QFile *>(user);
        const qint64 n = f->read(buffer, static_cast<qint64>(size * count));
        return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
    };
    prepare(session_->directory + url_path_of(remote_name));
    CURL *curl = session_->curl;
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, on_read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 256L * 1024);
    return perform("upload");
}

Outcome FtpClient::download(const QString &remote_name, const QString &local_path, bool text)
{
    if (!session_)
        return Outcome::failure(QStringLiteral("download: not connected"));
    QDir().mkpath(QFileInfo(local_path).absolutePath());
    QSaveFile file(local_path);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::failure(QStringLiteral("download: cannot write ") + local_path + u' ' + file.errorString());

    auto on_write = +[](char *data, size_t size, size_t count, void *user) -> size_t {
        auto *f = static_cast<QSaveFile *>(user);
        const qint64 n = static_cast<qint64>(size * count);
        return f->write(data, n) == n ? size * count : 0;
    };
    prepare(session_->directory + url_path_of(remote_name));
    CURL *curl = session_->curl;
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
    Outcome result = perform("download");
    if (!result) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit())
        return Outcome::failure(QStringLiteral("download: cannot replace ") + local_path + u' ' + file.errorString());
    return result;
}

} // namespace net
