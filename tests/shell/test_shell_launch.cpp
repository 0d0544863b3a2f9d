/*
 * Tests how the shell opens web addresses and starts local programs, in two modes. With
 * launcher::set_scripted(true), each launch is only recorded and read back through
 * launcher::calls(), so the tests check its kind and arguments. Without it, the real launcher runs
 * programs found on PATH, which StandInPath replaces with a temporary folder of scripts that log
 * their arguments. cleanup turns recording off after every test, so a test that wants recording
 * switches it on itself. Links are checked by menu order, address form and uniqueness; programs
 * are checked by which installed one is chosen and how a command line is split.
 */
#include "shell/launch.h"
#include "shell/web_links.h"

#include "platform/launcher.h"
#include "tests/support/test_files.h"
#include "tests/support/user_dirs.h"

#include <QFileInfo>
#include <QUrl>
#include <QtTest>

using test_env::ScopedEnv;

namespace {

// A folder of stand-in programs that is the whole PATH of a test.
struct StandInPath
{
    StandInPath() : path_("PATH", dir.path()) {}

    // A program that appends its arguments, one per line, to <name>.log.
    void add(const QString &name)
    {
        const QString program = dir.filePath(name);
        // The redirection covers the whole loop, so even a call without arguments creates the
        // empty log. $0 is the path the script was started by, so the log lands beside it, and
        // printf with %s writes each argument verbatim.
        test_files::write(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$0.log\"\n");
        // Owner read, write and execute; without the execute bit, a PATH lookup would pass over
        // the script.
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QByteArray log(const QString &name) const { return test_files::read(dir.filePath(name) + QStringLiteral(".log")); }

    // dir is declared before path_, so the folder exists when PATH is set to it, and on
    // destruction PATH is restored before the folder is deleted.
    QTemporaryDir dir;
    ScopedEnv path_;
};

} // namespace

class TestShellLaunch : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { launcher::set_scripted(false); }

    void province_table_in_menu_order();
    void addresses_are_web_addresses();
    void province_click_reaches_the_browser_once_data();
    void province_click_reaches_the_browser_once();
    void menu_links_open_their_address();
    void no_opener_reports_false();
    void nothing_to_open_starts_nothing_data();
    void nothing_to_open_starts_nothing();
    void first_installed_program_data();
    void first_installed_program();
    void calculator_starts_for_real();
    void run_command_splits_like_a_shell();
    void run_program_data();
    void run_program();
};

void TestShellLaunch::province_table_in_menu_order()
{
    const QStringList menu = {"吉林省", "辽宁省", "山西省", "河北省", "江苏省", "浙江省",  "安徽省", "福建省",
                              "江西省", "山东省", "河南省", "湖北省", "湖南省", "广东省",  "海南省", "四川省",
                              "贵州省", "云南省", "陕西省", "甘肃省", "青海省", "黑龙江省"};
    // There are 22 provinces, and province_link(i) must give them in the menu's order, starting at
    // index 0.
    QCOMPARE(shell::province_count, menu.size());
    for (int i = 0; i < menu.size(); ++i)
        QCOMPARE(shell::province_link(i).caption, menu[i]);
    QCOMPARE(shell::sogou_pinyin_link().caption, QStringLiteral("搜狗拼音下载"));
    QCOMPARE(shell::jidian_wubi_link().caption, QStringLiteral("极点五笔下载"));
    QCOMPARE(shell::home_page_link().caption, QStringLiteral("官方网站"));
    // The 22 province links plus the three links above make 25.
    QCOMPARE(shell::web_links().size(), 25);
}

void TestShellLaunch::addresses_are_web_addresses()
{
    QSet<QString> seen;
    for (const shell::WebLink &link : shell::web_links()) {
        // StrictMode rejects addresses with invalid characters instead of repairing them; the
        // caption and address go into the failure message.
        const QUrl url(link.url, QUrl::StrictMode);
        QVERIFY2(url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty(),
                 qPrintable(link.caption + u' ' + link.url));
        QVERIFY2(!seen.contains(link.url), qPrintable(link.url));
        seen.insert(link.url);
    }
}

void TestShellLaunch::province_click_reaches_the_browser_once_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::newRow("first") << QList<int>{0};
    // Indexes 0 and 21 are the first and last of 22. The row 13, 3, 13 repeats an index, so a
    // second click on the same province must open it again.
    QTest::newRow("last") << QList<int>{21};
    QTest::newRow("one after another") << QList<int>{13, 3, 13};
}

// The real launcher and a stand-in xdg-open that writes down each address.
void TestShellLaunch::province_click_reaches_the_browser_once()
{
    QFETCH(QList<int>, clicks);
    StandInPath bin;
    // Recording is off, so open_province_site runs the real launcher, which finds this script as
    // xdg-open on PATH.
    bin.add(QStringLiteral("xdg-open"));
    QByteArray expected;
    for (int index : clicks) {
        QVERIFY(shell::open_province_site(index));
        expected += shell::province_link(index).url.toUtf8() + '\n';
        // The program starts detached and writes its log later, hence the retry for up to 10000
        // ms. Comparing after every click shows each click added exactly one line.
        QTRY_COMPARE_WITH_TIMEOUT(bin.log(QStringLiteral("xdg-open")), expected, 10000);
    }
}

void TestShellLaunch::menu_links_open_their_address()
{
    launcher::set_scripted(true);
    QVERIFY(shell::open_sogou_pinyin_download());
    QVERIFY(shell::open_jidian_wubi_download());
    QVERIFY(shell::open_home_page());
    QVERIFY(shell::open_url(QStringLiteral("http://www.mohrss.gov.cn/")));
    QStringList opened;
    // Every recorded call must be an OpenUrl, and the addresses, taken in call order, must match
    // the four calls above.
    for (const launcher::Call &call : launcher::calls()) {
        QCOMPARE(call.kind, launcher::Call::Kind::OpenUrl);
        opened << call.command.arguments;
    }
    QCOMPARE(opened,
             (QStringList{shell::sogou_pinyin_link().url, shell::jidian_wubi_link().url, shell::home_page_link().url,
                          "http://www.mohrss.gov.cn/"}));
}

// A desktop without xdg-open: nothing happens, and the caller hears so.
void TestShellLaunch::no_opener_reports_false()
{
    // PATH holds only an empty folder, so no xdg-open is found and both opens report false.
    StandInPath empty;
    QVERIFY(!shell::open_province_site(0));
    QVERIFY(!shell::open_home_page());
}

void TestShellLaunch::nothing_to_open_starts_nothing_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("before the first") << -1;
    // -1 and 22 lie just outside the indexes 0 to 21.
    QTest::newRow("after the last") << 22;
}

void TestShellLaunch::nothing_to_open_starts_nothing()
{
    QFETCH(int, index);
    launcher::set_scripted(true);
    QVERIFY(!shell::open_province_site(index));
    QVERIFY(!shell::open_url(QString())); // an empty close-time address
    QVERIFY(launcher::calls().isEmpty());
}

void TestShellLaunch::first_installed_program_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("calculator");
    QTest::addColumn<QString>("editor");
    QTest::newRow("none") << QStringList{} << ""
                          << "";
    QTest::newRow("GNOME") << QStringList{"gnome-calculator", "gedit"} << "gnome-calculator"
                           << "gedit";
    QTest::newRow("KDE") << QStringList{"kcalc", "kate", "kwrite"} << "kcalc"
                         << "kate";
    QTest::newRow("Xfce") << QStringList{"galculator", "mousepad"} << "galculator"
                          << "mousepad";
    QTest::newRow("MATE") << QStringList{"mate-calc", "pluma"} << "mate-calc"
                          << "pluma";
    // In this row the first calculator and the first editor installed are passed over for later
    // ones, so the choice follows the order of the shell's lists, not the order of installation.
    QTest::newRow("list order wins") << QStringList{"xcalc", "qalculate-gtk", "xed", "gedit"} << "qalculate-gtk"
                                     << "gedit";
}

void TestShellLaunch::first_installed_program()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, calculator);
    QFETCH(QString, editor);
    StandInPath bin;
    for (const QString &program : installed)
        bin.add(program);
    // first_installed returns the bare program name, or an empty string when none is on PATH.
    QCOMPARE(shell::first_installed(shell::calculators()), calculator);
    QCOMPARE(shell::first_installed(shell::text_editors()), editor);

    launcher::set_scripted(true);
    // Each open reports true exactly when a program was found for it.
    QCOMPARE(shell::open_calculator(), !calculator.isEmpty());
    QCOMPARE(shell::open_text_editor(), !editor.isEmpty());
    QStringList started;
    for (const launcher::Call &call : launcher::calls()) {
        QCOMPARE(call.kind, launcher::Call::Kind::StartDetached);
        // The recorded program is a full path, so only its file name is compared.
        started << QFileInfo(call.command.program).fileName();
    }
    QStringList expected;
    // A row with nothing installed for a kind expects no start for that kind.
    for (const QString &program : {calculator, editor}) {
        if (!program.isEmpty())
            expected << program;
    }
    QCOMPARE(started, expected);
}

void TestShellLaunch::calculator_starts_for_real()
{
    StandInPath bin;
    bin.add(QStringLiteral("galculator"));
    QVERIFY(shell::open_calculator());
    // The log's existence is enough, because the script creates it even when started without
    // arguments.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(bin.dir.filePath(QStringLiteral("galculator.log"))), 10000);
}

void TestShellLaunch::run_command_splits_like_a_shell()
{
    StandInPath bin;
    bin.add(QStringLiteral("notes"));
    launcher::set_scripted(true);
    // The quoted "a b" stays one argument, and the program name is resolved to its path on PATH.
    QVERIFY(shell::run_command(QStringLiteral("notes \"a b\" c")));
    // A name not on PATH and an empty command both fail and record nothing, so exactly one call is
    // left.
    QVERIFY(!shell::run_command(QStringLiteral("calc.exe")));
    QVERIFY(!shell::run_command(QString()));
    const QList<launcher::Call> calls = launcher::calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].command.program, bin.dir.filePath(QStringLiteral("notes")));
    QCOMPARE(calls[0].command.arguments, (QStringList{"a b", "c"}));
}

void TestShellLaunch::run_program_data()
{
    QTest::addColumn<QString>("program"); // "$D/" stands for the stand-in folder
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("kind"); // -1: nothing started
    QTest::addColumn<QStringList>("arguments");
    const int start = int(launcher::Call::Kind::StartDetached);
    const int open = int(launcher::Call::Kind::OpenUrl);
    QTest::newRow("by name") << "notes"
                             << "-n \"x y\"" << true << start << QStringList{"-n", "x y"};
    QTest::newRow("by path, hidden") << "$D/notes"
                                     << "" << true << start << QStringList{};
    QTest::newRow("a document") << "$D/笔录.doc"
                                << "" << true << open << QStringList{"file://$D/笔录.doc"};
    QTest::newRow("an address") << "https://www.12377.cn/"
                                << "" << true << open << QStringList{"https://www.12377.cn/"};
    QTest::newRow("missing") << "WINWORD.EXE"
                             << "" << false << -1 << QStringList{};
    QTest::newRow("empty") << ""
                           << "" << false << -1 << QStringList{};
}

void TestShellLaunch::run_program()
{
    QFETCH(QString, program);
    QFETCH(QString, parameters);
    QFETCH(int, kind);
    QFETCH(QStringList, arguments);
    StandInPath bin;
    bin.add(QStringLiteral("notes"));
    QVERIFY(test_files::write(bin.dir.filePath(QStringLiteral("笔录.doc")), "doc"));
    // $D is replaced by the script folder's path, both in the program and in the expected
    // arguments.
    program.replace(QStringLiteral("$D"), bin.dir.path());
    for (QString &a : arguments)
        a.replace(QStringLiteral("$D"), bin.dir.path());

    launcher::set_scripted(true);
    QTEST(shell::run_program(program, parameters, 1), "result");
    const QList<launcher::Call> calls = launcher::calls();
    // Kind -1 expects no call; otherwise there is one call, whose kind and arguments are compared.
    QCOMPARE(calls.size(), kind < 0 ? 0 : 1);
    if (kind < 0)
        return;
    QCOMPARE(int(calls[0].kind), kind);
    QCOMPARE(calls[0].command.arguments, arguments);
}

QTEST_GUILESS_MAIN(TestShellLaunch)
#include "test_shell_launch.moc"
