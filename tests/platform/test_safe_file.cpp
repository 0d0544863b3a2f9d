// Whole-file writes that never leave a torn or foreign file, the reads that
// refuse devices, the clean-up of temporary files and the advisory lock.
#include "platform/file_lock.h"
#include "platform/safe_file.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

class TestSafeFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    void init()
    {
        for (const QString &name : entries())
            QFile::remove(dir.filePath(name));
    }

    void replaces_whole_file()
    {
        const QString path = dir.filePath("a.doc");
        QVERIFY(test_files::write(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(safe_file::write(path, "new bytes").ok);
        QCOMPARE(test_files::read(path), QByteArray("new bytes"));
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(entries(), QStringList{"a.doc"});
    }

    // A disk that fills up in the middle of the write (the file size limit
    // stands in for it): the old file stays, the failure says why.
    void full_disk_keeps_old_file()
    {
        const QString path = dir.filePath("Doc.doc");
        QVERIFY(test_files::write(path, QByteArray(100, 'o')));
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        const safe_file::Result r = safe_file::write(path, QByteArray(26624, 'n'));
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!r.ok);
        QVERIFY(!r.reason.isEmpty());
        QCOMPARE(test_files::read(path), QByteArray(100, 'o'));
        QCOMPARE(entries(), QStringList{"Doc.doc"});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only file") << "readonly";
        QTest::newRow("link out of the folder") << "link-out";
        QTest::newRow("folder in its place") << "folder";
        QTest::newRow("no such folder") << "missing-folder";
    }

    void refusals()
    {
        QFETCH(QString, kind);
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("victim");
        QVERIFY(test_files::write(outside, "keep"));
        QString path = dir.filePath("t.ini");
        if (kind == "readonly") {
            QVERIFY(test_files::write(path, "keep"));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (kind == "link-out") {
            QVERIFY(QFile::link(outside, path));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("t.ini"));
        } else {
            path = dir.filePath("no/t.ini");
        }
        safe_file::WriteOptions options;
        options.confined_to = dir.path();
        const safe_file::Result r = safe_file::write(path, "new", options);
        QVERIFY(!r.ok);
        QVERIFY(!r.reason.isEmpty());
        QCOMPARE(test_files::read(outside), QByteArray("keep"));
        if (kind == "readonly")
            QCOMPARE(test_files::read(path), QByteArray("keep"));
        QDir(dir.filePath("t.ini")).removeRecursively();
        QFile::remove(path);
        QVERIFY(entries().isEmpty()); // no temporary file left
    }

    void link_inside_the_folder_is_followed()
    {
        const QString real = dir.filePath("real.ini");
        const QString link = dir.filePath("link.ini");
        QVERIFY(test_files::write(real, "old"));
        QVERIFY(QFile::link(real, link));
        safe_file::WriteOptions options;
        options.confined_to = dir.path();
        QVERIFY(safe_file::write(link, "new", options).ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(test_files::read(real), QByteArray("new"));
    }

    void reads_regular_files_only()
    {
        QVERIFY(!safe_file::read("/dev/zero").ok);
        QVERIFY(!safe_file::read(dir.path()).ok);
        QCOMPARE(safe_file::read(dir.filePath("none")).reason, QStringLiteral("missing"));
        const QString path = dir.filePath("big");
        QVERIFY(test_files::write(path, QByteArray(1000, 'x')));
        const safe_file::ReadResult r = safe_file::read(path, 100);
        QVERIFY(r.ok);
        QVERIFY(r.cut);
        QCOMPARE(r.bytes.size(), 100);
    }

    // A temporary file of ours that no write holds is left over from a kill;
    // one that a write still holds, and other files, stay.
    void removes_stale_temporaries()
    {
        QVERIFY(test_files::write(dir.filePath(".a.ini.scrivel-Ab12Cd.tmp"), "stale"));
        QVERIFY(test_files::write(dir.filePath(".b.ini.scrivel-Xy34Zw.tmp"), "live"));
        QVERIFY(test_files::write(dir.filePath(".c.tmp"), "not ours"));
        QVERIFY(test_files::write(dir.filePath("d.ini"), "file"));
        const int fd = ::open(QFile::encodeName(dir.filePath(".b.ini.scrivel-Xy34Zw.tmp")).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);

        QCOMPARE(safe_file::remove_stale_temporaries(dir.path()), 1);
        ::close(fd);

        QCOMPARE(entries(), (QStringList{".b.ini.scrivel-Xy34Zw.tmp", ".c.tmp", "d.ini"}));
    }

    void lock_waits_with_a_bound()
    {
        auto first = std::make_unique<FileLock>(dir.path());
        QVERIFY(first->held());
        const FileLock second(dir.path(), 50);
        QVERIFY(!second.held());
        QVERIFY(!second.reason().isEmpty());
        first.reset();
        const FileLock third(dir.path(), 50);
        QVERIFY(third.held());
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safe_file.moc"
