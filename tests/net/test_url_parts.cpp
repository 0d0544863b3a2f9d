/*
 * Checks helpers from the network code that need no server: splitting a URL into host, port and
 * path; the extra request headers; FtpExchange's file name cleaning and template path test; the
 * gengxin value test; and the site address taken from SCRIVEL_SITE_URL. Every check except the
 * header and site address ones is a data-driven pair of slots.
 */
#include "net/ftp_exchange.h"
#include "net/http_client.h"
#include "net/site_address.h"
#include "net/update_check.h"
#include "net/url_parts.h"

#include <QtTest>

class TestUrlParts : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void referer_is_the_url_as_passed();
    void safe_name_data();
    void safe_name();
    void template_path_test_data();
    void template_path_test();
    void gengxin_data();
    void gengxin();
    void site_address_from_environment();
};

void TestUrlParts::split_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");
    // The host is lower-cased; the query stays part of the path.
    QTest::newRow("port and query") << "http://SRV:8080/a/b.ini?x=1"
                                    << "srv" << 8080 << "/a/b.ini?x=1";
    // With no scheme, port or path, the port is 80 and the path "/".
    QTest::newRow("bare host") << "srv"
                               << "srv" << 80 << "/";
    QTest::newRow("scheme in capitals") << "HTTP://Www.Example.COM/soft.ini"
                                        << "www.example.com" << 80 << "/soft.ini";
    QTest::newRow("no path") << "http://host:81"
                             << "host" << 81 << "/";
    QTest::newRow("no scheme, path") << "host:8080/x"
                                     << "host" << 8080 << "/x";
    // A port that is not a number gives 0; one with trailing text keeps its leading digits, 12
    // from "12ab".
    QTest::newRow("port not a number") << "http://host:abc/x"
                                       << "host" << 0 << "/x";
    QTest::newRow("port with trailing text") << "http://host:12ab/x"
                                             << "host" << 12 << "/x";
    // Only http is taken as a scheme: here "https" is read as the host, the port is 0, and the
    // rest becomes the path.
    QTest::newRow("other scheme") << "https://host/x"
                                  << "https" << 0 << "//host/x";
    // The path starts at the first "/" after where the host first occurs,
    // which for a host hidden in "http" is inside the scheme.
    QTest::newRow("host inside the scheme") << "http://t/x"
                                            << "t" << 80 << "//t/x";
    QTest::newRow("wide characters kept") << "http://主机/路径"
                                          << "主机" << 80 << "/路径";
}

void TestUrlParts::split()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QCOMPARE(net::host_of(url), host);
    QFETCH(int, port);
    QCOMPARE(net::port_of(url), port);
    QFETCH(QString, path);
    QCOMPARE(net::path_of(url), path);
}

void TestUrlParts::referer_is_the_url_as_passed()
{
    // The Referer is the URL exactly as passed, capitals kept, unlike the lower-cased result of
    // host_of().
    const QByteArray headers = net::HttpClient::extra_headers(QStringLiteral("http://SRV:8080/a?b=1"));
    QCOMPARE(headers,
             QByteArray("Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                        "application/x-shockwave-flash, application/vnd.ms-excel, "
                        "application/vnd.ms-powerpoint, application/msword, */*\r\n"
                        "Referer: http://SRV:8080/a?b=1\r\n"
                        "Accept-Language: zh-cn\r\n"));
}

void TestUrlParts::safe_name_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "2026.1.5-某公司-张三"
                           << "2026.1.5-某公司-张三";
    QTest::newRow("extension kept") << "a.ini"
                                    << "a.ini";
    // Traced: each ".." and each "/" becomes one "_", so "../../etc/passwd" gives four
    // underscores, "etc", one more underscore, then "passwd"; a single dot, as in "a.ini", stays.
    QTest::newRow("up and out") << "../../etc/passwd"
                                << "____etc_passwd";
    QTest::newRow("backslash") << "..\\x"
                               << "__x";
    QTest::newRow("dots alone") << ".."
                                << "_";
    QTest::newRow("control and wildcard") << QStringLiteral("a\tb*c?") << "a_b_c_";
    // Input made only of blanks gives an empty name.
    QTest::newRow("blanks") << "   "
                            << "";
}

void TestUrlParts::safe_name()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(net::FtpExchange::safe_name(typed), name);
}

void TestUrlParts::template_path_test_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("template") << "/home/u/BL/a.ini" << true;
    // The test looks for lower-case "ini" anywhere in the path, so a folder name counts and
    // "A.INI" does not.
    QTest::newRow("folder named inifiles") << "/home/u/inifiles/notes.txt" << true;
    QTest::newRow("capitals") << "/home/u/BL/A.INI" << false;
    QTest::newRow("no ini") << "/home/u/BL/a.doc" << false;
    QTest::newRow("chinese around") << "/home/u/笔录ini模板" << true;
    QTest::newRow("empty") << "" << false;
}

void TestUrlParts::template_path_test()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QCOMPARE(net::FtpExchange::looks_like_template(path), accepted);
}

void TestUrlParts::gengxin_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("available");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("empty") << "" << false;
    // Only exactly "1" means a new version; "01" and "yes" do not.
    QTest::newRow("01") << "01" << false;
    QTest::newRow("yes") << "yes" << false;
}

void TestUrlParts::gengxin()
{
    QFETCH(QString, value);
    QFETCH(bool, available);
    QCOMPARE(net::new_version_available(value), available);
}

void TestUrlParts::site_address_from_environment()
{
    qputenv("SCRIVEL_SITE_URL", "http://127.0.0.1:8080/mirror");
    QCOMPARE(net::site_url(), QStringLiteral("http://127.0.0.1:8080/mirror"));
    // One "/" is placed between the site address and the file name.
    QCOMPARE(net::site_file_url(QStringLiteral("soft.ini")), QStringLiteral("http://127.0.0.1:8080/mirror/soft.ini"));
    qunsetenv("SCRIVEL_SITE_URL");
    // With the variable unset, a built-in address is used; only its form is checked.
    QVERIFY(net::site_url().startsWith(u"http://"));
    QVERIFY(net::site_file_url(QStringLiteral("soft.ini")).endsWith(u"/soft.ini"));
}

QTEST_GUILESS_MAIN(TestUrlParts)
#include "test_url_parts.moc"
