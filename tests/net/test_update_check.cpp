/*
 * Drives net::check_update() with SCRIVEL_SITE_URL pointed at test sites. Each slot checks the
 * single dialog it shows, recorded through the scripted mode of dialogs, and the description copy
 * at net::update_file_copy(). Well-behaved answers come from the shared HTTP test server; failures
 * come from a MisbehavingServer that initTestCase starts once and cleanupTestCase deletes. init()
 * clears the recorded dialogs and removes the copy before every slot. QStandardPaths test mode
 * keeps that copy out of the user's real cache folder.
 */
#include "net/http_client.h"
#include "net/update_check.h"
#include "platform_ui/dialogs.h"
#include "tests/net/misbehaving_server.h"
#include "tests/net/net_servers.h"
#include "tests/support/test_files.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString no_update = QStringLiteral("软件暂时没有新版本用于更新！");
const QString new_version = QStringLiteral("软件有新版本！ 请到 ");
// Planted as the copy before a check; finding it unchanged afterwards shows that the check did not
// replace it.
const QByteArray old_copy = "[set]\r\ngengxin=2\r\n";
} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void message_data();
    void message();
    void failure_keeps_the_copy_data();
    void failure_keeps_the_copy();
    void copy_not_written_through_link_or_0444_data();
    void copy_not_written_through_link_or_0444();
    void twice_writes_the_copy_twice();

private:
    QTemporaryDir dir_;
    // Owned here: created in initTestCase, deleted in cleanupTestCase.
    MisbehavingServer *bad_ = nullptr;
};

void TestUpdateCheck::initTestCase()
{
    REQUIRE_SERVER(net_servers::http_port, "HTTP");
    QStandardPaths::setTestModeEnabled(true); // the cache folder of tests
    // Dialogs are recorded for dialogs::shown() instead of waiting for a user.
    dialogs::set_scripted(true);
    // One byte every half second: the 18 bytes of a description file take 9 s.
    bad_ = new MisbehavingServer(dir_.filePath(QStringLiteral("ftp")), 0.5);
    QVERIFY2(bad_->running(), "tests/servers/misbehaving_server.py did not start");
}

void TestUpdateCheck::init()
{
    dialogs::clear_shown();
    // Remove the copy so that no slot sees one left by the slot before.
    QFile::remove(net::update_file_copy());
}

void TestUpdateCheck::cleanupTestCase()
{
    delete bad_;
    // Undo what the slots and initTestCase set, so none of it outlasts this test case.
    qunsetenv("SCRIVEL_SITE_URL");
    dialogs::set_scripted(false);
}

void TestUpdateCheck::message_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("text");
    const QString site = net_servers::http + QStringLiteral("/new/");
    QTest::newRow("gengxin=1") << site
                               << QStringLiteral("软件有新版本！ 请到 ") + site
            + QStringLiteral(" 下载新版本使用。。。");
    const QString blanks = net_servers::http + QStringLiteral("/new-blanks");
    QTest::newRow("trimmed, any letter case")
        << blanks << QStringLiteral("软件有新版本！ 请到 ") + blanks + QStringLiteral(" 下载新版本使用。。。");
    // Each of these sites is expected to give the no-update text; only the two rows above announce
    // a version.
    for (const char *name : {"two", "empty-value", "no-section", "other-section", "leading-zero", "yes"})
        QTest::newRow(name) << net_servers::http + u'/' + QLatin1StringView(name) + u'/' << no_update;
    // A 404 answer is reported with its status, never as no update.
    QTest::newRow("404 page") << net_servers::http + QStringLiteral("/nothing/")
                              << QStringLiteral("更新服务器没有送回更新说明（HTTP 404），未能检查新版本！请稍后再试。");
}

void TestUpdateCheck::message()
{
    QFETCH(QString, site);
    qputenv("SCRIVEL_SITE_URL", site.toUtf8());
    net::HttpClient client;
    net::check_update(client);
    const QList<dialogs::Shown> shown = dialogs::shown();
    QCOMPARE(shown.size(), 1);
    QFETCH(QString, text);
    QCOMPARE(shown[0].text, text);
    QCOMPARE(shown[0].title, QStringLiteral("提 示："));
    QCOMPARE(shown[0].buttons, dialogs::Buttons::Ok);
}

// Whatever goes wrong is said as what it is, never as "no new version", and
// the copy kept from the last check stays. A 2 s limit stands in for the
// program's 60 s.
void TestUpdateCheck::failure_keeps_the_copy_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("text");
    const QString unreachable = QStringLiteral("未能连上更新服务器或连接中途断开，未能检查新版本！请检查网络后再试。");
    const QString no_answer = QStringLiteral("更新服务器长时间没有应答，未能检查新版本！请稍后再试。");
    const auto error = [](int status) {
        return QStringLiteral("更新服务器没有送回更新说明（HTTP %1），未能检查新版本！请稍后再试。").arg(status);
    };
    QTest::newRow("nothing listening") << QStringLiteral("http://127.0.0.1:1/") << unreachable;
    QTest::newRow("silent server") << bad_->site(QStringLiteral("silent")) << no_answer;
    QTest::newRow("trickling server") << bad_->site(QStringLiteral("trickle")) << no_answer;
    QTest::newRow("HTTP 500 with a description") << bad_->site(QStringLiteral("status500")) << error(500);
    // A redirect loop is reported with the 302 status.
    QTest::newRow("redirect loop") << bad_->site(QStringLiteral("redirect")) << error(302);
    // A body cut short counts as a broken connection and gets the same text as nothing listening.
    QTest::newRow("body cut short") << bad_->site(QStringLiteral("cut")) << unreachable;
    QTest::newRow("1 GB body") << bad_->site(QStringLiteral("huge"))
                               << QStringLiteral("更新服务器发来的文件过大，未能检查新版本！");
}

void TestUpdateCheck::failure_keeps_the_copy()
{
    QFETCH(QString, site);
    QFETCH(QString, text);
    QVERIFY(QDir().mkpath(QFileInfo(net::update_file_copy()).absolutePath()));
    QVERIFY(test_files::write(net::update_file_copy(), old_copy));
    qputenv("SCRIVEL_SITE_URL", site.toUtf8());
    // A store in dir_ keeps the cookies of these requests apart from any other store.
    net::HttpClient client{net::CookieStore(dir_.filePath(QStringLiteral("cookies")))};
    net::HttpClient::Limits limits;
    // 2 s in total: the silent server and the trickling one both exceed it, the trickle needing 9
    // s for its 18 bytes.
    limits.total_seconds = 2;
    client.set_limits(limits);
    net::check_update(client);
    QCOMPARE(dialogs::shown().size(), 1);
    QCOMPARE(dialogs::shown()[0].text, text);
    QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提 示："));
    QCOMPARE(test_files::read(net::update_file_copy()), old_copy);
    // The client is free again after every kind of failure.
    QVERIFY(!client.busy());
}

// The copy goes through the safe writer: a link in its place or a 0444 copy
// is left alone, and the answer still decides.
void TestUpdateCheck::copy_not_written_through_link_or_0444_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("link to a file elsewhere") << true;
    QTest::newRow("0444 copy") << false;
}

void TestUpdateCheck::copy_not_written_through_link_or_0444()
{
    QFETCH(bool, link);
    const QString copy = net::update_file_copy();
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    QVERIFY(test_files::write(link ? elsewhere : copy, old_copy));
    if (link)
        QVERIFY(QFile::link(elsewhere, copy));
    else
        QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    qputenv("SCRIVEL_SITE_URL", (net_servers::http + QStringLiteral("/new/")).toUtf8());
    net::HttpClient client{net::CookieStore(dir_.filePath(QStringLiteral("cookies")))};
    net::check_update(client);
    QCOMPARE(dialogs::shown().size(), 1);
    // The answer still reaches the user, although the copy was not written.
    QVERIFY(dialogs::shown()[0].text.startsWith(new_version));
    QCOMPARE(test_files::read(link ? elsewhere : copy), old_copy);
    QCOMPARE(QFileInfo(copy).isSymLink(), link);
    // Give the owner write access back so the 0444 copy can be removed and the next slot starts
    // without it.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(QFile::remove(copy));
}

void TestUpdateCheck::twice_writes_the_copy_twice()
{
    qputenv("SCRIVEL_SITE_URL", (net_servers::http + QStringLiteral("/two/")).toUtf8());
    net::HttpClient client;
    net::check_update(client);
    // /two/ answers gengxin=2, which is no update, but the copy is still written.
    QCOMPARE(test_files::read(net::update_file_copy()), QByteArray("[set]\r\ngengxin=2\r\n"));
    qputenv("SCRIVEL_SITE_URL", (net_servers::http + QStringLiteral("/new/")).toUtf8());
    net::check_update(client);
    // The second check overwrites the first copy with its own answer.
    QCOMPARE(test_files::read(net::update_file_copy()), QByteArray("[set]\r\ngengxin=1\r\n"));
    // Both checks show a dialog; init() cleared the record only before the first.
    QCOMPARE(dialogs::shown().size(), 2);
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
