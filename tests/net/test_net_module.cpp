// The program reaches its network commands through libscrivel_net.so, opened
// at the first command: before it no libcurl is mapped, after it the FTP
// download and the update check run through the module against the test
// servers. A module that is missing or cannot be opened gives one message per
// command and nothing else changes.
#include "tests/net/net_servers.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// The module file name the child looks for beside itself; the built copy has the same name under
// the build's app folder.
const QString module_name = QStringLiteral("libscrivel_net.so");
// Start of every message shown when the module cannot be opened; the reason follows after the line
// break.
const QString cannot_load = QStringLiteral("网络模块无法加载，不能上传下载笔录模板或检查更新：\n");

} // namespace

class TestNetModule : public QObject
{
    Q_OBJECT

    QString built_child;
    // Full path of the module as built, set in initTestCase from SCRIVEL_BINARY_DIR.
    QString built_module;

    // The child in a folder of its own, in the build tree (so that a hard
    // link serves), with what module_file says beside it: "link" the module
    // built, anything else written as the file's bytes, null nothing.
    bool place_child(const QTemporaryDir &dir, const QByteArray &module_file)
    {
        const QString child = dir.filePath(QStringLiteral("net_module_child"));
        // A hard link works only on the same file system as the build tree; when it fails, the
        // child is copied instead.
        if (::link(QFile::encodeName(built_child).constData(), QFile::encodeName(child).constData()) != 0
            && !QFile::copy(built_child, child))
            return false;
        const QString module = dir.filePath(module_name);
        // The "link" row gets a symbolic link to the built module, so the child opens the real
        // library.
        if (module_file == "link")
            return QFile::link(built_module, module);
        // The "missing" row passes QByteArray(), which is null, so no module is written; any other
        // bytes become the file's content.
        return module_file.isNull() || test_files::write(module, module_file);
    }

    QJsonObject run(const QTemporaryDir &dir, const QStringList &commands)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SCRIVEL_SITE_URL"), net_servers::http + QStringLiteral("/new/"));
        // The cookie store and the update copy of this run.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        p.setProcessEnvironment(env);
        // The first argument is the home folder, under whose BL folder downloaded templates land;
        // the commands follow it.
        p.start(dir.filePath(QStringLiteral("net_module_child")),
                QStringList{dir.filePath(QStringLiteral("home"))} + commands);
        // Two minutes at most; a timeout, crash or nonzero exit yields an empty object, which each
        // slot rejects through !out.isEmpty().
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning().noquote() << "the child failed:" << p.readAllStandardError();
            return {};
        }
        // The slots read "before" and "after" as lists of mapped libraries, "status" as the status
        // text and "shown" as the message boxes.
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    static QStringList strings(const QJsonValue &list)
    {
        QStringList out;
        // A value that is not an array gives an empty list.
        for (const QJsonValue &v : list.toArray())
            out << v.toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_SERVER(net_servers::ftp_port, "FTP");
        REQUIRE_SERVER(net_servers::http_port, "HTTP");
        built_child = QStringLiteral(NET_MODULE_CHILD);
        built_module = qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/app/") + module_name;
        QVERIFY(QFile::exists(built_child));
        QVERIFY(QFile::exists(built_module));
    }

    void first_command_opens_the_module()
    {
        const QString stored = net_servers::ftp_root + QStringLiteral("/scrivel/wwwroot/module.ini");
        QVERIFY(test_files::write(stored, "[set]\r\nnum1=module\r\n"));
        // Placed under the build tree so that place_child can hard-link the child.
        QTemporaryDir dir(qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/net-module-XXXXXX"));
        QVERIFY(place_child(dir, "link"));

        const QJsonObject out =
            run(dir, {QStringLiteral("download"), QStringLiteral("module"), QStringLiteral("update")});
        // Removed right after the run, so the file is gone even when a check below fails and
        // returns early.
        QFile::remove(stored);
        QVERIFY(!out.isEmpty());
        // Nothing is listed as mapped before the first command.
        QCOMPARE(strings(out[QStringLiteral("before")]), QStringList());
        QCOMPARE(out[QStringLiteral("status")].toString(),
                 QStringLiteral("笔录模板.ini文件下载到 笔录软件的BL目录成功."));
        QCOMPARE(test_files::read(dir.filePath(QStringLiteral("home/BL/module.ini"))),
                 QByteArray("[set]\r\nnum1=module\r\n"));
        const QJsonArray shown = out[QStringLiteral("shown")].toArray();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0][QStringLiteral("text")].toString(),
                 QStringLiteral("软件有新版本！ 请到 ") + net_servers::http
                     + QStringLiteral("/new/ 下载新版本使用。。。"));
        const QStringList after = strings(out[QStringLiteral("after")]);
        // Exactly one mapped path contains "/libcurl" once the commands have run.
        QVERIFY2(after.filter(QStringLiteral("/libcurl")).size() == 1, qPrintable(after.join(u' ')));
        // The module may be listed under the link's path or under the path it points to.
        QVERIFY2(after.contains(dir.filePath(module_name)) || after.contains(built_module),
                 qPrintable(after.join(u' ')));
    }

    void module_that_cannot_be_opened_data()
    {
        QTest::addColumn<QByteArray>("module_file");
        QTest::addColumn<QString>("reason");
        // A missing file gives a reason naming the modules folder path; a file that is not a
        // library gives just the module name.
        QTest::newRow("missing") << QByteArray() << QStringLiteral("modules/libscrivel_net.so: no such file");
        QTest::newRow("not a shared object") << QByteArray("not a library\n") << module_name;
    }

    void module_that_cannot_be_opened()
    {
        QFETCH(QByteArray, module_file);
        QFETCH(QString, reason);
        QTemporaryDir dir(qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/net-module-XXXXXX"));
        QVERIFY(place_child(dir, module_file));

        // The two commands: each says so, neither does anything else.
        const QJsonObject out =
            run(dir, {QStringLiteral("download"), QStringLiteral("module"), QStringLiteral("update")});
        QVERIFY(!out.isEmpty());
        QCOMPARE(out[QStringLiteral("status")].toString(), QString());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("home/BL/module.ini"))));
        const QJsonArray shown = out[QStringLiteral("shown")].toArray();
        // One message box per command, download and update, and no more.
        QCOMPARE(shown.size(), 2);
        for (const QJsonValue &box : shown) {
            QCOMPARE(box[QStringLiteral("title")].toString(), QStringLiteral("错误："));
            const QString text = box[QStringLiteral("text")].toString();
            QVERIFY2(text.startsWith(cannot_load) && text.contains(reason), qPrintable(text));
        }
        // No library is reported mapped after the failed opens.
        QCOMPARE(strings(out[QStringLiteral("after")]), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestNetModule)
#include "test_net_module.moc"
