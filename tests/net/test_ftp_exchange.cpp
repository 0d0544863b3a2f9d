/*
 * Runs net::FtpExchange's upload and download commands against a fake panel that records what they
 * set, then checks the status text, the dialogs shown and the files on disk. Most cases need the
 * FTP server of scripts/services/net.sh on port 21, whose user homes are read and written directly
 * on the local filesystem under net_servers::ftp_root. The last case starts a MisbehavingServer
 * instead and points the exchange at its port. Dialogs run scripted: a case queues paths or yes/no
 * answers before a command and reads dialogs::shown() after it. init gives every case a fresh
 * program directory, so nothing in BL carries from one case to the next.
 */
#include "net/ftp_exchange.h"
#include "platform/gbk.h"
#include "platform_ui/dialogs.h"
#include "tests/net/misbehaving_server.h"
#include "tests/net/net_servers.h"
#include "tests/support/test_files.h"

#include <QDir>

#include <QtTest>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Stands in for the window's FTP fields: the getters return the public members and the two setters
// record into work and status. Their "untouched" default lets a case show that a command never
// reached them.
struct MemoryPanel : net::FtpPanel
{
    // The defaults log in as the scrivel user on the local server, so each case changes only the
    // field it tests.
    QString address = QStringLiteral("127.0.0.1");
    QString account = QStringLiteral("scrivel");
    QString password = QStringLiteral("scrivel");
    QString file_name;
    QString work = QStringLiteral("untouched");
    QString status = QStringLiteral("untouched");

    QString ftp_address() const override { return address; }
    QString ftp_account() const override { return account; }
    QString ftp_password() const override { return password; }
    QString ftp_file_name() const override { return file_name; }
    void set_ftp_work(const QString &path) override { work = path; }
    void set_status_text(const QString &text) override { status = text; }
};

// Expected status texts, compared exactly; any change in the program's wording must be mirrored
// here.
const QString upload_done = QStringLiteral("笔录模板文件.ini上传FTP服务器成功.");
const QString upload_failed = QStringLiteral("笔录上传失败.");
const QString download_done = QStringLiteral("笔录模板.ini文件下载到 笔录软件的BL目录成功.");
const QString download_failed = QStringLiteral("笔录下载失败.");
const QString login_failed = QStringLiteral("服务器帐号密码不对..");
const QString download_kept = QStringLiteral("笔录下载已取消，BL目录中原有的笔录模板没有改动.");

// Template bytes as the program writes them, with a zero and a lone LF that a
// text-mode transfer would change.
const QByteArray template_bytes = gbk::encode(QStringLiteral("[set]\r\nnum1=张三\r\n")) + QByteArray("\0\n\r\n", 4);

// An empty name gives the wwwroot folder itself, with a trailing slash, which initTestCase checks
// is a directory.
QString wwwroot(const QString &name)
{
    return net_servers::ftp_root + QStringLiteral("/scrivel/wwwroot/") + name;
}

// The server keeps names as the bytes it was sent (GBK), which a QString
// path cannot name: these go by bytes.
QByteArray server_path(const QString &dir, const QString &name)
{
    // The directory goes through QFile::encodeName and the name through GBK; an ASCII name such as
    // "a.ini" gives the same bytes either way.
    return QFile::encodeName(dir) + gbk::encode(name);
}

QByteArray read_raw(const QByteArray &path)
{
    // Binary mode keeps CR LF and zero bytes. A file that cannot be opened yields "(missing)",
    // which then fails a compare against template_bytes with a readable value.
    std::ifstream in(path.constData(), std::ios::binary);
    return in ? QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}))
              : QByteArray("(missing)");
}

bool write_raw(const QByteArray &path, const QByteArray &bytes)
{
    // Truncating means a longer leftover from an earlier run leaves no tail; the result is the
    // stream's state after the write.
    std::ofstream out(path.constData(), std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    return bool(out);
}

} // namespace

class TestFtpExchange : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void settings_missing_data();
    void settings_missing();
    void upload_path_refused_data();
    void upload_path_refused();
    void upload_stores_under_typed_name();
    void upload_without_wwwroot_goes_to_login_directory();
    void login_failures_data();
    void login_failures();
    void download_replaces_local_template_after_yes();
    void download_refused_data();
    void download_refused();
    void failed_download_keeps_local_template();
    void unsafe_name_stays_in_bl();
    void names_outside_gbk_refused_data();
    void names_outside_gbk_refused();
    void trickling_server_ends_with_failure_text();

private:
    // Replaced in init and deleted in cleanupTestCase, so the last case's program directory lives
    // until the run ends.
    test_files::ScopedProgramDir *program_ = nullptr;
    // One temporary folder shared by all cases for the local files that are uploaded.
    QTemporaryDir sources_;
};

void TestFtpExchange::initTestCase()
{
    // Fails the whole run early if port 21 is closed or the scrivel user has no wwwroot.
    REQUIRE_SERVER(net_servers::ftp_port, "FTP");
    QVERIFY(QFileInfo(wwwroot(QString())).isDir());
    dialogs::set_scripted(true);
}

void TestFtpExchange::init()
{
    dialogs::set_scripted(true); // nothing shown, nothing queued
    // Deleting first ends the previous case's program directory before the next one is made.
    delete program_;
    program_ = new test_files::ScopedProgramDir;
}

void TestFtpExchange::cleanupTestCase()
{
    delete program_;
    dialogs::set_scripted(false);
}

void TestFtpExchange::settings_missing_data()
{
    QTest::addColumn<int>("empty");
    QTest::addColumn<bool>("upload");
    const char *fields[] = {"address", "account", "password", "file name", "file name of blanks"};
    // Five rows per command: indexes 3 and 4 both clear the file name, and 4 sets it to two spaces
    // to show that blanks count as empty.
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("%s, upload", fields[i]) << i << true;
        QTest::addRow("%s, download", fields[i]) << i << false;
    }
}

// An empty password is refused even though the server would let an
// anonymous user in.
void TestFtpExchange::settings_missing()
{
    QFETCH(int, empty);
    QFETCH(bool, upload);
    MemoryPanel panel;
    panel.file_name = QStringLiteral("a");
    // file_name is listed twice so that index 4 reaches it as well.
    QString *fields[] = {&panel.address, &panel.account, &panel.password, &panel.file_name, &panel.file_name};
    *fields[empty] = empty == 4 ? QStringLiteral("  ") : QString();
    net::FtpExchange ftp;
    upload ? ftp.upload(panel) : ftp.download(panel);
    QCOMPARE(dialogs::shown().size(), 1);
    QCOMPARE(dialogs::shown()[0].text, QStringLiteral("FTP服务器配置没有添写！"));
    QCOMPARE(dialogs::shown()[0].title, QStringLiteral("请完善FTP服务器配置才可以上传下载："));
    QCOMPARE(panel.status, QStringLiteral("untouched"));
    QCOMPARE(panel.work, QStringLiteral("untouched")); // the browser was not opened
    // client() exposes the exchange's FtpClient; not being connected shows the check came before
    // any contact.
    QVERIFY(!ftp.client().connected());
}

void TestFtpExchange::upload_path_refused_data()
{
    QTest::addColumn<QString>("path");
    // An empty path stands for a cancelled file dialog. The capitals row shows that an upper-case
    // "INI" does not match.
    QTest::newRow("cancelled") << QString();
    QTest::newRow("no ini") << QStringLiteral("/tmp/a.doc");
    QTest::newRow("INI in capitals") << QStringLiteral("/tmp/A.INI");
}

void TestFtpExchange::upload_path_refused()
{
    QFETCH(QString, path);
    MemoryPanel panel;
    panel.file_name = QStringLiteral("a");
    dialogs::queue_path(path);
    net::FtpExchange ftp;
    ftp.upload(panel);
    // The chosen path is recorded in work even when it is refused.
    QCOMPARE(panel.work, path);
    QCOMPARE(dialogs::shown().size(), 1);
    QCOMPARE(dialogs::shown()[0].text, QStringLiteral("请选择笔录模板文件.ini上传"));
    QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提示："));
    QCOMPARE(panel.status, QStringLiteral("untouched"));
    QVERIFY(!ftp.client().connected());
}

// Any file whose path holds "ini" goes, stored under the typed name + ".ini";
// a typed a.ini becomes a.ini.ini. Bytes arrive unchanged (binary), and a
// Chinese name reaches the server as GBK.
void TestFtpExchange::upload_stores_under_typed_name()
{
    // The folder's name holds "ini", so notes.txt is accepted through its folder, as the comment
    // above the test describes.
    const QString folder = sources_.filePath(QStringLiteral("inifiles"));
    QVERIFY(QDir().mkpath(folder));
    const QString source = folder + QStringLiteral("/notes.txt");
    QVERIFY(test_files::write(source, template_bytes));

    for (const QString &typed : {QStringLiteral("a.ini"), QStringLiteral("2026.1.5-某公司-张三")}) {
        // For "a.ini" this is a.ini.ini. std::remove clears any leftover first, so the read
        // afterwards proves this upload wrote the file.
        const QByteArray stored = server_path(wwwroot(QString()), typed + QStringLiteral(".ini"));
        std::remove(stored.constData());
        MemoryPanel panel;
        panel.file_name = typed;
        dialogs::queue_path(source);
        net::FtpExchange ftp;
        ftp.upload(panel);
        QCOMPARE(panel.status, upload_done);
        QCOMPARE(panel.work, source);
        QVERIFY(dialogs::shown().isEmpty());
        QCOMPARE(read_raw(stored), template_bytes);
        // A result of 0 also proves the file existed under exactly that GBK name.
        QCOMPARE(std::remove(stored.constData()), 0);
    }
}

void TestFtpExchange::upload_without_wwwroot_goes_to_login_directory()
{
    const QString source = sources_.filePath(QStringLiteral("b.ini"));
    QVERIFY(test_files::write(source, template_bytes));
    // The nowww user has no wwwroot, so the file lands directly in its home.
    const QString stored = net_servers::ftp_root + QStringLiteral("/nowww/b.ini");
    QFile::remove(stored);
    MemoryPanel panel;
    panel.account = panel.password = QStringLiteral("nowww");
    panel.file_name = QStringLiteral("b");
    dialogs::queue_path(source);
    net::FtpExchange ftp;
    ftp.upload(panel);
    QCOMPARE(panel.status, upload_done);
    QCOMPARE(test_files::read(stored), template_bytes);
    QVERIFY(QFile::remove(stored));
}

void TestFtpExchange::login_failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    // Three ways to fail the login: a wrong password, a loopback address with no server on port
    // 21, and a host name that cannot be resolved. All three must end with the same status text.
    QTest::newRow("wrong password") << "127.0.0.1"
                                    << "wrong";
    QTest::newRow("nothing on port 21") << "127.0.0.2"
                                        << "scrivel";
    QTest::newRow("not an address") << "no such host"
                                    << "scrivel";
}

void TestFtpExchange::login_failures()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    const QString source = sources_.filePath(QStringLiteral("c.ini"));
    QVERIFY(test_files::write(source, template_bytes));
    for (bool upload : {true, false}) {
        MemoryPanel panel;
        panel.address = address;
        panel.password = password;
        panel.file_name = QStringLiteral("c");
        dialogs::queue_path(source);
        net::FtpExchange ftp;
        upload ? ftp.upload(panel) : ftp.download(panel);
        QCOMPARE(panel.status, login_failed);
        QVERIFY(dialogs::shown().isEmpty());
        // Neither command may leave c.ini in BL.
        QVERIFY(!QFile::exists(paths::in_bl(QStringLiteral("c.ini"))));
        // Clears the record so the download's check starts empty after the upload.
        dialogs::clear_shown();
    }
}

// A template in BL is replaced only after 是 to a question whose default is
// 否; 否 keeps it and says so.
void TestFtpExchange::download_replaces_local_template_after_yes()
{
    const QString name = QStringLiteral("2026.1.5-某公司-张三");
    const QByteArray remote = server_path(wwwroot(QString()), name + QStringLiteral(".ini"));
    QVERIFY(write_raw(remote, template_bytes));
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    const QString local = paths::in_bl(name + QStringLiteral(".ini"));
    QVERIFY(test_files::write(local, "old"));

    MemoryPanel panel;
    panel.file_name = name;
    net::FtpExchange ftp;
    // The first download gets 否; the second gets 是, queued below.
    dialogs::queue_answer(false);
    ftp.download(panel);
    QCOMPARE(panel.status, download_kept);
    QCOMPARE(dialogs::shown().size(), 1);
    QCOMPARE(dialogs::shown()[0].text,
             QStringLiteral("BL目录中已有笔录模板 ") + name + QStringLiteral(".ini，是否用服务器上的文件替换它？"));
    QCOMPARE(dialogs::shown()[0].title, QStringLiteral("提示："));
    QCOMPARE(dialogs::shown()[0].buttons, dialogs::Buttons::YesNoDefaultNo);
    QCOMPARE(test_files::read(local), QByteArray("old"));

    // The next command replaces the connection and works the same.
    dialogs::queue_answer(true);
    ftp.download(panel);
    QCOMPARE(panel.status, download_done);
    QCOMPARE(test_files::read(local), template_bytes);
    // A single file in BL means the download left no temporary beside the template.
    QCOMPARE(QDir(paths::bl_dir()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
    QCOMPARE(std::remove(remote.constData()), 0);
}

void TestFtpExchange::download_refused_data()
{
    QTest::addColumn<QString>("kind");
    // Three setups for BL's kept.ini: a read-only file, a symlink to an existing file outside BL,
    // and a symlink to a missing one.
    QTest::newRow("0444 template") << "read-only";
    QTest::newRow("link to a file outside BL") << "link";
    QTest::newRow("link to a missing file outside BL") << "dangling link";
}

// Refused with the command's failure text before any question; nothing
// outside BL is written or created, and BL keeps what it held.
void TestFtpExchange::download_refused()
{
    QFETCH(QString, kind);
    QVERIFY(test_files::write(wwwroot(QStringLiteral("kept.ini")), template_bytes));
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    const QString local = paths::in_bl(QStringLiteral("kept.ini"));
    const QString outside = paths::in_program_dir(QStringLiteral("outside.ini"));
    if (kind == u"read-only") {
        QVERIFY(test_files::write(local, "old"));
        QVERIFY(QFile::setPermissions(local, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else {
        if (kind == u"link")
            QVERIFY(test_files::write(outside, "old"));
        // Makes local a symlink that points to outside.
        QVERIFY(QFile::link(outside, local));
    }
    // The snapshot includes hidden and system entries, so any leftover temporary or changed link
    // shows in the compare.
    const QStringList bl_before = QDir(paths::bl_dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    MemoryPanel panel;
    panel.file_name = QStringLiteral("kept");
    net::FtpExchange ftp;
    // An answer is queued, yet shown stays empty, which proves the refusal comes before the
    // question.
    dialogs::queue_answer(true);
    ftp.download(panel);
    QCOMPARE(panel.status, download_failed);
    QVERIFY(dialogs::shown().isEmpty());
    QCOMPARE(QDir(paths::bl_dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), bl_before);
    if (kind == u"dangling link")
        QVERIFY(!QFile::exists(outside));
    else
        QCOMPARE(test_files::read(kind == u"link" ? outside : local), QByteArray("old"));
    // Each link must still be a link and not a regular file written in its place.
    QCOMPARE(QFileInfo(local).isSymLink(), kind != u"read-only");
    QVERIFY(QFile::remove(wwwroot(QStringLiteral("kept.ini"))));
}

void TestFtpExchange::failed_download_keeps_local_template()
{
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    const QString local = paths::in_bl(QStringLiteral("absent.ini"));
    QVERIFY(test_files::write(local, template_bytes));
    // The server has no such file, so the transfer itself fails.
    QFile::remove(wwwroot(QStringLiteral("absent.ini")));

    MemoryPanel panel;
    panel.file_name = QStringLiteral("absent");
    net::FtpExchange ftp;
    ftp.download(panel);
    QCOMPARE(panel.status, download_failed);
    QCOMPARE(test_files::read(local), template_bytes);
    // Only the original file is there: no partial or temporary file.
    QCOMPARE(QDir(paths::bl_dir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("absent.ini")});
}

void TestFtpExchange::unsafe_name_stays_in_bl()
{
    QVERIFY(test_files::write(wwwroot(QStringLiteral("__evil.ini")), template_bytes));
    MemoryPanel panel;
    // The server's __evil.ini is fetched and written as __evil.ini in BL, so the slashes and dots
    // in the typed name are rewritten before both the request and the local write. No evil.ini
    // appears in the program directory.
    panel.file_name = QStringLiteral("../evil");
    net::FtpExchange ftp;
    ftp.download(panel);
    QCOMPARE(panel.status, download_done);
    QCOMPARE(test_files::read(paths::in_bl(QStringLiteral("__evil.ini"))), template_bytes);
    QVERIFY(!QFile::exists(paths::in_program_dir(QStringLiteral("evil.ini"))));
    QVERIFY(QFile::remove(wwwroot(QStringLiteral("__evil.ini"))));
}

void TestFtpExchange::names_outside_gbk_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("emoji name") << QStringLiteral("😀") << QStringLiteral("scrivel");
    // 𠮷 lies outside GBK. The password row shows that the check covers the password as well as the
    // name.
    QTest::newRow("name beyond GBK") << QStringLiteral("张𠮷") << QStringLiteral("scrivel");
    QTest::newRow("emoji password") << QStringLiteral("a") << QStringLiteral("😀x");
}

// GBK would send "?" for these: two names would land on one file. Refused
// with a message before the browser opens or anything is contacted.
void TestFtpExchange::names_outside_gbk_refused()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    for (bool upload : {true, false}) {
        MemoryPanel panel;
        panel.file_name = name;
        panel.password = password;
        net::FtpExchange ftp;
        upload ? ftp.upload(panel) : ftp.download(panel);
        QCOMPARE(dialogs::shown().size(), 1);
        QCOMPARE(dialogs::shown()[0].text,
                 QStringLiteral(
                     "FTP服务器配置中有服务器无法识别的字符（如表情符号、生僻字），请改用其他文字后再上传下载。"));
        QCOMPARE(panel.status, QStringLiteral("untouched"));
        QCOMPARE(panel.work, QStringLiteral("untouched"));
        QVERIFY(!ftp.client().connected());
        // BL must either not exist or be empty.
        QVERIFY(!QDir(paths::bl_dir()).exists() || QDir(paths::bl_dir()).isEmpty());
        dialogs::clear_shown();
    }
}

// A server that sends one byte every half second: the command ends at its
// overall limit (2 s here, 60 s in the program) with its failure text, and
// the template in BL stays as it was.
void TestFtpExchange::trickling_server_ends_with_failure_text()
{
    QTemporaryDir root;
    // At 0.5 s per byte, the 1000-byte file below would take about 500 s, far beyond the 2 s
    // command limit set further down.
    MisbehavingServer server(root.path(), 0.5);
    QVERIFY2(server.running(), "tests/servers/misbehaving_server.py did not start");
    QVERIFY(test_files::write(root.filePath(QStringLiteral("scrivel/wwwroot/slow.ini")), QByteArray(1000, 'x')));
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    const QString local = paths::in_bl(QStringLiteral("slow.ini"));
    QVERIFY(test_files::write(local, template_bytes));

    MemoryPanel panel;
    panel.file_name = QStringLiteral("slow");
    net::FtpExchange ftp;
    // Replaces port 21 for this exchange only. The limits go through client() and must be set
    // before download is called.
    ftp.set_server_port(server.ftp_port());
    net::FtpClient::Limits limits;
    limits.command_seconds = 2;
    ftp.client().set_limits(limits);
    dialogs::queue_answer(true);
    ftp.download(panel);
    QCOMPARE(panel.status, download_failed);
    QVERIFY(dialogs::shown().isEmpty());
    QCOMPARE(test_files::read(local), template_bytes);
    QCOMPARE(QDir(paths::bl_dir()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Runs without a GUI application; scripted dialogs show nothing, so none is needed.
QTEST_GUILESS_MAIN(TestFtpExchange)
#include "test_ftp_exchange.moc"
