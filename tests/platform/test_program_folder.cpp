// Where the program folder is (a copy in its own folder, an installed
// program, --home) and how an installed program's ~/Scrivel is made at its
// first start without ever replacing what the officer has there.
#include "platform/paths.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestProgramFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    QString data; // an installed program's data folder

    QString at(const QString &relative) const { return root.filePath(relative); }

    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

private slots:
    void initTestCase()
    {
        // The layouts the program meets: its build tree, a copied folder
        // (holding its own Set.ini and BL, as on a USB stick), an installed
        // prefix, and a folder beside which "share/scrivel" is a file.
        QVERIFY(QDir().mkpath(at("build/app")));
        QVERIFY(QDir().mkpath(at("usb/Scrivel/BL")));
        QVERIFY(test_files::write(at("usb/Scrivel/Set.ini"), "[biaoti]\r\n"));
        QVERIFY(QDir().mkpath(at("prefix/bin")));
        QVERIFY(QDir().mkpath(at("prefix/share/scrivel")));
        QVERIFY(QDir().mkpath(at("odd/bin")));
        QVERIFY(QDir().mkpath(at("odd/share")));
        QVERIFY(test_files::write(at("odd/share/scrivel"), "not a folder"));
        data = at("prefix/share/scrivel");
        QVERIFY(test_files::write(data + "/Set.ini", gbk::encode(QStringLiteral("[biaoti]\r\nbiaoti1=公安局\r\n"))));
        QVERIFY(test_files::write(data + "/帮助.txt", gbk::encode(QStringLiteral("帮助\r\n"))));
    }

    void choice_data()
    {
        QTest::addColumn<QString>("executable_dir");
        QTest::addColumn<QString>("given_home");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("data_dir");
        QTest::newRow("build tree") << "build/app"
                                    << ""
                                    << "build/app"
                                    << "";
        QTest::newRow("copied folder") << "usb/Scrivel"
                                       << ""
                                       << "usb/Scrivel"
                                       << "";
        QTest::newRow("installed") << "prefix/bin"
                                   << ""
                                   << "home/Scrivel"
                                   << "prefix/share/scrivel";
        QTest::newRow("installed, --home") << "prefix/bin"
                                           << "work"
                                           << "work"
                                           << "prefix/share/scrivel";
        QTest::newRow("build tree, --home") << "build/app"
                                            << "work"
                                            << "work"
                                            << "";
        QTest::newRow("share/scrivel is a file") << "odd/bin"
                                                 << ""
                                                 << "odd/bin"
                                                 << "";
    }

    void choice()
    {
        QFETCH(QString, executable_dir);
        QFETCH(QString, given_home);
        QFETCH(QString, dir);
        QFETCH(QString, data_dir);
        const paths::ProgramFolder chosen = paths::choose_program_dir(given_home.isEmpty() ? QString() : at(given_home),
                                                                      at(executable_dir), at("home"));
        QCOMPARE(chosen.dir, at(dir));
        QCOMPARE(chosen.data_dir, data_dir.isEmpty() ? QString() : at(data_dir));
    }

    // The first start of an installed program makes its folder, owner-only:
    // transcripts name the people questioned.
    void first_start_makes_the_folder()
    {
        QTemporaryDir home;
        const QString dir = home.filePath("Scrivel");
        QVERIFY2(paths::prepare_program_dir(dir, data).ok(), "first start");
        QCOMPARE(entries(dir), (QStringList{"BL", "Set.ini", "帮助.txt"}));
        QCOMPARE(test_files::read(dir + "/Set.ini"), test_files::read(data + "/Set.ini"));
        QCOMPARE(test_files::read(dir + "/帮助.txt"), test_files::read(data + "/帮助.txt"));
        QVERIFY(QFileInfo(dir + "/BL").isDir());
        QCOMPARE(QFileInfo(dir).permissions() & 0x0077, QFileDevice::Permissions());
        // A second start finds everything there and changes nothing.
        QVERIFY(paths::prepare_program_dir(dir, data).ok());
        QCOMPARE(entries(dir), (QStringList{"BL", "Set.ini", "帮助.txt"}));
    }

    // What the officer has in the folder stays byte for byte: a Set.ini of
    // another letter case counts as Set.ini, a link is not followed, and
    // only what is missing is added.
    void existing_files_are_never_replaced()
    {
        QTemporaryDir home;
        const QString dir = home.filePath("Scrivel");
        QVERIFY(QDir().mkpath(dir + "/BL"));
        QVERIFY(test_files::write(dir + "/set.ini", "[biaoti]\r\nbiaoti1=own\r\n"));
        QVERIFY(test_files::write(dir + "/BL/a.ini", "[set]\r\n"));
        QVERIFY(QFile::link(home.filePath("elsewhere.txt"), dir + "/帮助.txt")); // dangling
        QVERIFY(QFile::setPermissions(dir,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup));

        QVERIFY(paths::prepare_program_dir(dir, data).ok());
        QCOMPARE(entries(dir), (QStringList{"BL", "set.ini", "帮助.txt"}));
        QCOMPARE(test_files::read(dir + "/set.ini"), QByteArray("[biaoti]\r\nbiaoti1=own\r\n"));
        QCOMPARE(entries(dir + "/BL"), QStringList{"a.ini"});
        QVERIFY(QFileInfo(dir + "/帮助.txt").isSymLink());
        QVERIFY(!QFile::exists(home.filePath("elsewhere.txt")));
        // An existing folder keeps the mode its owner gave it.
        QVERIFY(QFileInfo(dir).permissions() & QFileDevice::ReadGroup);

        // The help file, once removed, comes back; set.ini still counts.
        QVERIFY(QFile::remove(dir + "/帮助.txt"));
        QVERIFY(paths::prepare_program_dir(dir, data).ok());
        QCOMPARE(entries(dir), (QStringList{"BL", "set.ini", "帮助.txt"}));
    }

    void failures_say_why()
    {
        QTemporaryDir home;
        // A file where the folder should be.
        QVERIFY(test_files::write(home.filePath("Scrivel"), "x"));
        const Status not_folder = paths::prepare_program_dir(home.filePath("Scrivel"), data);
        QVERIFY(not_folder.failed_with(ErrorKind::NotRegular));
        QCOMPARE(test_files::read(home.filePath("Scrivel")), QByteArray("x"));
        // A data folder without its sample: the folder is made, the failure named.
        QTemporaryDir empty_data;
        const Status no_sample = paths::prepare_program_dir(home.filePath("Other"), empty_data.path());
        QVERIFY(no_sample.failed_with(ErrorKind::Missing));
        QVERIFY(QFileInfo(home.filePath("Other/BL")).isDir());
        QVERIFY(!QFile::exists(home.filePath("Other/Set.ini")));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "test_program_folder.moc"
