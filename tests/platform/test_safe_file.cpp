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
#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs the private slots in declaration order on one instance and calls init before each
// one, so all tests share one temporary folder, emptied of files at each start.
class TestSafeFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QStringList entries() const
    {
        // Hidden names are listed because the temporary files looked for here start with a dot,
        // and System adds pipes. Folders are left out, so a test that makes a folder removes it
        // itself.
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
        // Mode 0640 is set first so the check below shows that the replacement kept the old file's
        // mode rather than getting a default one.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(safe_file::write(path, "new bytes").ok());
        QCOMPARE(test_files::read(path), QByteArray("new bytes"));
        // The mask 0x7077 keeps Qt's owner, group and other bits and drops the user bits, which
        // mirror the owner ones; mode 0640 reads as ReadOwner|WriteOwner|ReadGroup, 0x6040.
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(entries(), QStringList{"a.doc"});
    }

    // A disk that fills up in the middle of the write (the file size limit
    // stands in for it): the old file stays, the failure says why.
    void full_disk_keeps_old_file()
    {
        const QString path = dir.filePath("Doc.doc");
        QVERIFY(test_files::write(path, QByteArray(100, 'o')));
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending
        // the test process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        const Status r = safe_file::write(path, QByteArray(26624, 'n'));
        // The limit holds for every write of the process, so it is restored before any check: a
        // failing QVERIFY returns at once and would leave the limit in place for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!r.ok());
        QVERIFY(!r.reason().isEmpty());
        QCOMPARE(test_files::read(path), QByteArray(100, 'o'));
        QCOMPARE(entries(), QStringList{"Doc.doc"});
    }

    // keep_existing: an existing file is refused before anything is written,
    // and one that appears while the write runs is not replaced either.
    void keep_existing_never_replaces()
    {
        const QString path = dir.filePath("Set.ini");
        safe_file::WriteOptions keep;
        keep.keep_existing = true;
        QVERIFY(safe_file::write(path, "first", keep).ok());
        QVERIFY(!safe_file::write(path, "second", keep).ok());
        QCOMPARE(test_files::read(path), QByteArray("first"));

        QVERIFY(QFile::remove(path));
        safe_file::Writer writer;
        // No file exists when this writer opens, so only commit can notice the file made below.
        QVERIFY(writer.open(path, keep).ok());
        QVERIFY(writer.append(QByteArray("sample")).ok());
        QVERIFY(test_files::write(path, "the officer's own"));
        // Commit refuses the file that appeared after open, and the entry list shows the writer's
        // temporary file is gone too.
        QVERIFY(!writer.commit().ok());
        QCOMPARE(test_files::read(path), QByteArray("the officer's own"));
        QCOMPARE(entries(), QStringList{"Set.ini"});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("confined");
        // Each row names what refusals puts at the target and whether confined_to is set to the
        // test folder. Both link rows expect OutOfPlace, so a link leading outside is refused even
        // with no confinement folder.
        QTest::addColumn<ErrorKind>("error");
        QTest::newRow("read-only file") << "readonly" << true << ErrorKind::ReadOnly;
        QTest::newRow("link out of the folder") << "link-out" << true << ErrorKind::OutOfPlace;
        QTest::newRow("any link, unconfined") << "link-out" << false << ErrorKind::OutOfPlace;
        QTest::newRow("folder in its place") << "folder" << true << ErrorKind::NotRegular;
        QTest::newRow("pipe in its place") << "fifo" << false << ErrorKind::NotRegular;
        QTest::newRow("no such folder") << "missing-folder" << true << ErrorKind::Missing;
    }

    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(bool, confined);
        QFETCH(ErrorKind, error);
        // This folder lies outside dir. The links point at its file, and that file's unchanged
        // content shows nothing was written through them.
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
        } else if (kind == "fifo") {
            // A pipe must be refused by its type: opening one for writing blocks until a reader
            // appears, and none does here.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            path = dir.filePath("no/t.ini");
        }
        safe_file::WriteOptions options;
        if (confined)
            options.confined_to = dir.path();
        const Status r = safe_file::write(path, "new", options);
        QVERIFY(!r.ok());
        QVERIFY(!r.reason().isEmpty());
        QCOMPARE(r.kind(), error);
        QCOMPARE(test_files::read(outside), QByteArray("keep"));
        if (kind == "readonly")
            QCOMPARE(test_files::read(path), QByteArray("keep"));
        // Clears the folder row; the next line clears the file, link and pipe rows, removing a
        // link itself and not the outside file.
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
        // The link lies inside the confinement folder, so the write goes through it: the link
        // stays a link and its target gets the new bytes.
        QVERIFY(safe_file::write(link, "new", options).ok());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(test_files::read(real), QByteArray("new"));
    }

    void reads_regular_files_only()
    {
        // /dev/zero is a device with no end, so it has to be refused by its type before any read.
        QCOMPARE(safe_file::read("/dev/zero").kind(), ErrorKind::NotRegular);
        QCOMPARE(safe_file::read(dir.path()).kind(), ErrorKind::NotRegular);
        QCOMPARE(safe_file::read(dir.filePath("none")).kind(), ErrorKind::Missing);
        const QString path = dir.filePath("big");
        QVERIFY(test_files::write(path, QByteArray(1000, 'x')));
        // A limit of 100 on a 1000-byte file yields the first 100 bytes with cut set, not a
        // failure.
        const Result<safe_file::Contents> r = safe_file::read(path, 100);
        QVERIFY(r.ok());
        QVERIFY(r->cut);
        QCOMPARE(r->bytes.size(), 100);
    }

    // A file written in pieces (a recording, a download): the old file stays
    // whole until commit, a header can be filled in last, and a writer given
    // up leaves nothing behind.
    void writes_in_pieces()
    {
        const QString path = dir.filePath("r.wav");
        QVERIFY(test_files::write(path, "old"));
        {
            safe_file::Writer writer;
            QVERIFY(writer.open(path).ok());
            QVERIFY(writer.append(QByteArray("HHHH")).ok());
            QVERIFY(writer.append(QByteArray(70000, 'd')).ok());
            // write_at overwrites the four placeholder bytes in place, so the size stays 4 + 70000
            // = 70004.
            QVERIFY(writer.write_at(0, "head").ok());
            QCOMPARE(test_files::read(path), QByteArray("old"));
            QCOMPARE(writer.size(), 70004);
            QVERIFY(writer.commit().ok());
        }
        QCOMPARE(test_files::read(path), QByteArray("head") + QByteArray(70000, 'd'));
        {
            safe_file::Writer writer;
            QVERIFY(writer.open(path).ok());
            QVERIFY(writer.append(QByteArray("half")).ok());
        }
        // The uncommitted writer's four bytes are dropped, and the 70004 committed bytes are kept.
        QCOMPARE(test_files::read(path).size(), 70004);
        QCOMPARE(entries(), QStringList{"r.wav"});
    }

    // The in-place openers never follow a link and take only regular files.
    void in_place_opens_refuse_links()
    {
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath("victim");
        QVERIFY(test_files::write(outside, "keep"));
        const QString link = dir.filePath("rec.wav");
        QVERIFY(QFile::link(outside, link));
        // The link leads to a regular file, yet the result is NotRegular, so the name is judged
        // without following the link.
        QCOMPARE(safe_file::open_in_place(link).kind(), ErrorKind::NotRegular);
        QVERIFY(!safe_file::create_new(link).ok());
        QCOMPARE(test_files::read(outside), QByteArray("keep"));
        // With true, the new file gets mode 0600, owner read and write only. The result is a raw
        // descriptor that the caller must close.
        const Result<int> fd = safe_file::create_new(dir.filePath("new.wav"), true);
        QVERIFY(fd.ok());
        QCOMPARE(QFileInfo(dir.filePath("new.wav")).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        ::close(fd.value());
        QVERIFY(!safe_file::create_new(dir.filePath("new.wav")).ok());
    }

    // A temporary file of ours that no write holds is left over from a kill;
    // one that a write still holds, and other files, stay.
    void removes_stale_temporaries()
    {
        // The first two names follow the temporary pattern: a dot, the target's name, a marker
        // with six characters, then .tmp. .c.tmp does not follow it, and d.ini is an ordinary
        // file.
        QVERIFY(test_files::write(dir.filePath(".a.ini.scrivel-Ab12Cd.tmp"), "stale"));
        QVERIFY(test_files::write(dir.filePath(".b.ini.scrivel-Xy34Zw.tmp"), "live"));
        QVERIFY(test_files::write(dir.filePath(".c.tmp"), "not ours"));
        QVERIFY(test_files::write(dir.filePath("d.ini"), "file"));
        const int fd = ::open(QFile::encodeName(dir.filePath(".b.ini.scrivel-Xy34Zw.tmp")).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // The exclusive flock marks this file as held, as a running write would.
        QCOMPARE(::flock(fd, LOCK_EX), 0);

        // The result counts the files removed: only the unlocked .a file, so 1.
        QCOMPARE(safe_file::remove_stale_temporaries(dir.path()), 1);
        ::close(fd);

        QCOMPARE(entries(), (QStringList{".b.ini.scrivel-Xy34Zw.tmp", ".c.tmp", "d.ini"}));
    }

    void lock_waits_with_a_bound()
    {
        auto first = std::make_unique<FileLock>(dir.path());
        QVERIFY(first->held());
        // The 50 bounds the wait; while the first lock is held, this one gives up and says why.
        const FileLock second(dir.path(), 50);
        QVERIFY(!second.held());
        QVERIFY(!second.reason().isEmpty());
        first.reset();
        // Once the first lock is destroyed, the same folder can be locked again.
        const FileLock third(dir.path(), 50);
        QVERIFY(third.held());
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "test_safe_file.moc"
