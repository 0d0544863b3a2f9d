#include "net/http_client.h"
#include "net/update_check.h"
#include "platform_ui/dialogs.h"
#include "tests/net/net_servers.h"
#include "tests/support/test_files.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString no_update = QStringLiteral("软件暂时没有新版本用于更新！");
}

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void message_data();
    void message();
    void unreachable_site_means_no_update();
    void twice_writes_the_copy_twice();

private:
    QTemporaryDir dir_;
};

void TestUpdateCheck::initTestCase()
{
    REQUIRE_SERVER(net_servers::http_port, "HTTP");
    QStandardPaths::setTestModeEnabled(true); // the cache folder of tests
    dialogs::set_scripted(true);
}

void TestUpdateCheck::init()
{
    dialogs::clear_shown();
    QFile::remove(net::update_file_copy());
}

void TestUpdateCheck::cleanupTestCase()
{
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
    for (const char *name : {"two", "empty-value", "no-section", "other-section", "leading-zero", "yes"})
        QTest::newRow(name) << net_servers::http + u'/' + QLatin1StringView(name) + u'/' << no_update;
    QTest::newRow("404 page") << net_servers::http + QStringLiteral("/nothing/") << no_update;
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

void TestUpdateCheck::unreachable_site_means_no_update()
{
    QVERIFY(test_files::write(net::update_file_copy(), "[set]\r\ngengxin=1\r\n"));
    qputenv("SCRIVEL_SITE_URL", "http://127.0.0.1:1/");
    net::HttpClient client;
    net::check_update(client);
    QCOMPARE(dialogs::shown().size(), 1);
    QCOMPARE(dialogs::shown()[0].text, no_update);
    // The copy holds what was fetched: nothing.
    QVERIFY(QFile::exists(net::update_file_copy()));
    QCOMPARE(test_files::read(net::update_file_copy()), QByteArray());
}

void TestUpdateCheck::twice_writes_the_copy_twice()
{
    qputenv("SCRIVEL_SITE_URL", (net_servers::http + QStringLiteral("/two/")).toUtf8());
    net::HttpClient client;
    net::check_update(client);
    QCOMPARE(test_files::read(net::update_file_copy()), QByteArray("[set]\r\ngengxin=2\r\n"));
    qputenv("SCRIVEL_SITE_URL", (net_servers::http + QStringLiteral("/new/")).toUtf8());
    net::check_update(client);
    QCOMPARE(test_files::read(net::update_file_copy()), QByteArray("[set]\r\ngengxin=1\r\n"));
    QCOMPARE(dialogs::shown().size(), 2);
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
