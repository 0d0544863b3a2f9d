/*
 * Exercises net::HttpClient against the local HTTP test server. Each slot builds a client over a
 * cookie store file, fetches a path whose server behaviour is fixed, and checks one or more of:
 * the returned bytes, last_outcome(), the stored cookies, or the store file on disk. On failure,
 * get_page_text() gives empty text while request() gives 255 zero bytes. The /slow fetches rely on
 * events still being processed while the body arrives, which lets timers fire mid-request.
 * initTestCase must run first so the server is checked and the busy cursor is installed.
 */
#include "net/http_client.h"
#include "platform_ui/busy_wait.h"
#include "tests/net/net_servers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using net::HttpClient;

class TestHttpClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void page_text_data();
    void page_text();
    void headers_as_sent();
    void failure_is_empty_text();
    void body_too_large_fails();
    void stalled_body_gives_part_read();
    void two_cookies_stored_owner_only();
    void long_headers_store_no_cookie();
    void cookie_store_refuses_link_and_0444_data();
    void cookie_store_refuses_link_and_0444();
    void second_request_refused_while_one_runs();
    void window_keeps_running();

private:
    // Every slot shares this one file in dir_, so cookies carry over between slots; slots that
    // count cookies remove it first.
    QString cookie_file() const { return dir_.filePath(QStringLiteral("cookies")); }
    QTemporaryDir dir_;
};

void TestHttpClient::initTestCase()
{
    REQUIRE_SERVER(net_servers::http_port, "HTTP");
    QVERIFY(dir_.isValid());
    // window_keeps_running expects the wait cursor during a fetch, which rests on this call.
    waits::install_busy_cursor(); // as main() does
}

void TestHttpClient::page_text_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("text");
    // Each row pairs a server path with the exact bytes get_page_text() must give; CRLF line ends
    // pass through unchanged.
    QTest::newRow("description file") << "/new/soft.ini" << QByteArray("[set]\r\ngengxin=1\r\n");
    QTest::newRow("0 bytes") << "/empty" << QByteArray();
    // The text stops at the zero byte, so only "before" is returned.
    QTest::newRow("zero byte cuts") << "/zero" << QByteArray("before");
    // A 404 body still counts as page text, and page_text() requires the outcome to stay ok for
    // it.
    QTest::newRow("404 page is text") << "/missing" << QByteArray("<html><body>404 not here</body></html>");
}

void TestHttpClient::page_text()
{
    QFETCH(QString, path);
    HttpClient client{net::CookieStore(cookie_file())};
    QFETCH(QByteArray, text);
    QCOMPARE(client.get_page_text(net_servers::http + path), text);
    QVERIFY2(client.last_outcome().ok(), qPrintable(client.last_outcome().reason()));
}

// The server answers 400 to a request without the fixed headers; here the
// echo shows them in the order they went out.
void TestHttpClient::headers_as_sent()
{
    HttpClient client{net::CookieStore(cookie_file())};
    // The %E4 in the query must reach the request line unchanged, neither decoded nor encoded
    // again.
    const QString url = QStringLiteral("http://127.0.0.1:8080/echo/Path?q=1&r=%E4");
    const QByteArray echo = client.get_page_text(url);
    QVERIFY2(echo.startsWith("GET /echo/Path?q=1&r=%E4 HTTP/1.1\r\n"), echo.constData());
    const qsizetype accept = echo.indexOf("\r\nAccept: image/gif,");
    const qsizetype referer = echo.indexOf("\r\nReferer: " + url.toLatin1() + "\r\n");
    const qsizetype language = echo.indexOf("\r\nAccept-Language: zh-cn\r\n");
    // Requires the order Accept, then Referer, then Accept-Language; indexOf gives -1 for an
    // absent header, which fails the accept > 0 check.
    QVERIFY2(accept > 0 && referer > accept && language > referer, echo.constData());
    QVERIFY(echo.contains("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)\r\n"));
    QVERIFY(echo.contains("\r\nHost: 127.0.0.1:8080\r\n"));
}

void TestHttpClient::failure_is_empty_text()
{
    HttpClient client{net::CookieStore(cookie_file())};
    // Port 1 on loopback: nothing listens there.
    QCOMPARE(client.request(QStringLiteral("http://127.0.0.1:1/soft.ini")), QByteArray(255, '\0'));
    QVERIFY(!client.last_outcome().ok());
    QCOMPARE(client.get_page_text(QStringLiteral("http://127.0.0.1:1/soft.ini")), QByteArray());
    // A line break must not smuggle a header into the request.
    QCOMPARE(client.get_page_text(net_servers::http + QStringLiteral("/echo\r\nX-Evil: 1")), QByteArray());
}

void TestHttpClient::body_too_large_fails()
{
    HttpClient client{net::CookieStore(cookie_file())};
    QCOMPARE(client.get_page_text(net_servers::http + QStringLiteral("/huge")), QByteArray());
    QVERIFY(!client.last_outcome().ok());
}

void TestHttpClient::stalled_body_gives_part_read()
{
    HttpClient client{net::CookieStore(cookie_file())};
    HttpClient::Limits limits;
    // With a 1 s stall limit, the body that stops after "partial" is returned as far as it was
    // read, while the outcome still reports failure.
    limits.stall_seconds = 1;
    client.set_limits(limits);
    QCOMPARE(client.get_page_text(net_servers::http + QStringLiteral("/stall")), QByteArray("partial"));
    QVERIFY(!client.last_outcome().ok());
}

void TestHttpClient::two_cookies_stored_owner_only()
{
    QFile::remove(cookie_file());
    HttpClient client{net::CookieStore(cookie_file())};
    QCOMPARE(client.get_page_text(QStringLiteral("http://127.0.0.1:8080/cookies")), QByteArray("cookies"));
    using Cookie = net::CookieStore::Cookie;
    // Both cookies are keyed by scheme and host, without the port 8080.
    const QList<Cookie> expected = {{"http://127.0.0.1", "first", "one; path=/"},
                                    {"http://127.0.0.1", "second", "two=2"}};
    QCOMPARE(client.cookie_store().cookies(), expected);
    // Mode 0600: owner (= user) may read and write, nobody else anything.
    QCOMPARE(QFile::permissions(cookie_file()),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Set again: replaced, not doubled.
    client.get_page_text(QStringLiteral("http://127.0.0.1:8080/cookies"));
    QCOMPARE(client.cookie_store().cookies(), expected);
}

void TestHttpClient::long_headers_store_no_cookie()
{
    // Start with no store, so any cookie found afterwards can only have come from this fetch.
    QFile::remove(cookie_file());
    HttpClient client{net::CookieStore(cookie_file())};
    QCOMPARE(client.get_page_text(net_servers::http + QStringLiteral("/bigheaders")), QByteArray("big"));
    // The body still arrives, but no cookie reaches the store.
    QVERIFY(client.cookie_store().cookies().isEmpty());
}

void TestHttpClient::cookie_store_refuses_link_and_0444_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("link to a file elsewhere") << true;
    QTest::newRow("0444 store") << false;
}

// The store is replaced through the safe writer: what lies in its place
// and what a link names stay as they were.
void TestHttpClient::cookie_store_refuses_link_and_0444()
{
    QFETCH(bool, link);
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("cookies"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    // One tab-separated line in the store's format; it must survive byte for byte.
    const QByteArray before = "http://127.0.0.1\tfirst\tzero\n";
    QFile file(link ? elsewhere : store);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
    file.close();
    if (link)
        QVERIFY(QFile::link(elsewhere, store));
    else
        QVERIFY(QFile::setPermissions(store, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    HttpClient client{net::CookieStore(store)};
    // The fetch itself still succeeds although its cookies cannot be written.
    QCOMPARE(client.get_page_text(net_servers::http + QStringLiteral("/cookies")), QByteArray("cookies"));
    // A fresh store over the same path returns the refusal as a Status: OutOfPlace for the link,
    // ReadOnly for the 0444 file.
    const Status refused = net::CookieStore(store).set_cookie("http://127.0.0.1", "third", "3");
    QVERIFY(!refused.ok());
    QVERIFY(refused.failed_with(link ? ErrorKind::OutOfPlace : ErrorKind::ReadOnly));
    QFile after(link ? elsewhere : store);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    QCOMPARE(QFileInfo(store).isSymLink(), link);
    // No temporary file is left behind: the link row holds the target and the link, the other row
    // only the store.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), link ? 2 : 1);
}

void TestHttpClient::second_request_refused_while_one_runs()
{
    HttpClient client{net::CookieStore(cookie_file())};
    QByteArray inner = "not run";
    // Fires 100 ms in, while get_page_text() is still receiving /slow; the nested request() is
    // refused and so gives the 255 zero bytes of failure.
    QTimer::singleShot(100, [&] { inner = client.request(net_servers::http + QStringLiteral("/empty")); });
    const QByteArray outer = client.get_page_text(net_servers::http + QStringLiteral("/slow"));
    // 20 × 512 = 10240 bytes of 'x': the refused inner request does not disturb the outer one.
    QCOMPARE(outer, QByteArray(20 * 512, 'x'));
    QCOMPARE(inner, QByteArray(255, '\0'));
    QVERIFY(!client.busy());
}

// While the body comes in, the window's events (timers, painting) go on and
// the cursor is busy; afterwards it is back to normal.
void TestHttpClient::window_keeps_running()
{
    HttpClient client{net::CookieStore(cookie_file())};
    bool busy_cursor_seen = false;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        busy_cursor_seen = busy_cursor_seen || (cursor && cursor->shape() == Qt::WaitCursor);
    });
    // At 50 ms a tick, two or more ticks show that events ran during the fetch, not only before or
    // after it.
    timer.start(50);
    QCOMPARE(client.get_page_text(net_servers::http + QStringLiteral("/slow")).size(), 20 * 512);
    timer.stop();
    QVERIFY(ticks >= 2);
    QVERIFY(busy_cursor_seen);
    // The override cursor is gone again once the fetch returns.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestHttpClient)
#include "test_http_client.moc"
