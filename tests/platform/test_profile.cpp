/*
 * Tests profile::read_string and write_string on INI files made in one temporary folder. The read
 * rows pin the rules: names match regardless of case and blanks, the first matching key wins, and
 * one pair of quotes is stripped. Any line end works, and UTF-8, with or without BOM, and
 * GBK/GB18030 files are both read. Long values are cut to whole characters. Write rows show that
 * other lines and their line ends are kept, a match is edited in place, missing keys and sections
 * are added, and input that would break a file's line structure is refused.
 */
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class TestProfile : public QObject
{
    Q_OBJECT

private:
    // Shared by every test; rows overwrite the same file names in it.
    QTemporaryDir dir;

    // Writes the bytes under name in the temporary folder and returns the path, or an empty string
    // if writing failed. Callers do not check, so the later comparison is what catches a failed
    // write.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        return test_files::write(path, bytes) ? path : QString();
    }

private slots:
    void read_rules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray zhong_wen_gbk("\xD6\xD0\xCE\xC4"); // 中文
        QTest::newRow("plain") << QByteArray("[a]\r\nk=v\r\n") << "a"
                               << "k"
                               << "v";
        QTest::newRow("names ignore case") << QByteArray("[BiaoTi]\r\nBIAOTI1=x\r\n") << "biaoti"
                                           << "biaoti1"
                                           << "x";
        // Section and key asked in capitals still find lowercase names in the file.
        QTest::newRow("asked in capitals") << QByteArray("[wenti3]\r\nwenti2=x\r\n") << "WENTI3"
                                           << "WENTI2"
                                           << "x";
        // Blanks around the value are trimmed and inner ones kept: "  v w  " reads as "v w".
        QTest::newRow("blanks around name and value") << QByteArray("[ a ]\r\n  k  =   v w  \r\n") << "a"
                                                      << "k"
                                                      << "v w";
        QTest::newRow("blanks before asked names") << QByteArray("[a]\r\nk=v\r\n") << "  a"
                                                   << "  k"
                                                   << "v";
        // After trimming, only the outer pair of quotes goes: ` ""v"" ` reads as "v" with one pair
        // of quotes left.
        QTest::newRow("one pair of quotes") << QByteArray("[a]\r\nk= \"\"v\"\" \r\n") << "a"
                                            << "k"
                                            << "\"v\"";
        QTest::newRow("single quotes") << QByteArray("[a]\r\nk='v'\r\n") << "a"
                                       << "k"
                                       << "v";
        // A lone opening quote makes no pair, so it stays in the value.
        QTest::newRow("unbalanced quote stays") << QByteArray("[a]\r\nk=\"v\r\n") << "a"
                                                << "k"
                                                << "\"v";
        QTest::newRow("missing section") << QByteArray("[a]\r\nk=v\r\n") << "b"
                                         << "k"
                                         << "";
        QTest::newRow("missing key") << QByteArray("[a]\r\nk=v\r\n") << "a"
                                     << "j"
                                     << "";
        // A key belongs to the section it follows; k is under [b] here, so [a] has no k.
        QTest::newRow("key of another section") << QByteArray("[a]\r\n[b]\r\nk=v\r\n") << "a"
                                                << "k"
                                                << "";
        QTest::newRow("empty value") << QByteArray("[a]\r\nk=\r\n") << "a"
                                     << "k"
                                     << "";
        // The match ignores case and stops at the first hit, so K=2 is never read.
        QTest::newRow("first of two keys") << QByteArray("[a]\r\nk=1\r\nK=2\r\n") << "a"
                                           << "k"
                                           << "1";
        // Only the first '=' separates key from value.
        QTest::newRow("value keeps later equals") << QByteArray("[a]\r\nk=x=y\r\n") << "a"
                                                  << "k"
                                                  << "x=y";
        QTest::newRow("GBK file") << QByteArray("[a]\r\nk=" + zhong_wen_gbk + "\r\n") << "a"
                                  << "k"
                                  << "中文";
        // The expected text shows the reader takes these bytes as GBK, even though they also form
        // valid UTF-8.
        QTest::newRow("GBK that is also valid UTF-8") << QByteArray("[a]\r\nk=\xD6\xB5\r\n") << "a"
                                                      << "k"
                                                      << "值";
        QTest::newRow("UTF-8 file") << QByteArray("[a]\r\nk=中文\r\n") << "a"
                                    << "k"
                                    << "中文";
        // A UTF-8 byte-order mark before the first section is skipped.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF[a]\r\nk=中文\r\n") << "a"
                                        << "k"
                                        << "中文";
        QTest::newRow("LF only") << QByteArray("[a]\nk=v\n") << "a"
                                 << "k"
                                 << "v";
        // Bare CR ends lines too; j=u shows that the line before k is parsed on its own.
        QTest::newRow("CR only") << QByteArray("[a]\rj=u\rk=v\r") << "a"
                                 << "k"
                                 << "v";
        QTest::newRow("no final line break") << QByteArray("[a]\r\nk=v") << "a"
                                             << "k"
                                             << "v";
        // Values stop at 10239 bytes: 20000 'x' read back as 10239.
        QTest::newRow("ASCII cut at 10239 bytes") << QByteArray("[a]\r\nk=" + QByteArray(20000, 'x') + "\r\n") << "a"
                                                  << "k" << QString(10239, u'x');
        // The same limit in two-byte characters. 5119 characters fill 10238 bytes, and one more
        // would need 10240, so the value ends after one 中 and no half character is kept.
        QTest::newRow("GBK cut keeps whole characters")
            << QByteArray("[a]\r\nk=" + zhong_wen_gbk.repeated(3000) + "\r\n") << "a"
            << "k" << QStringLiteral("中文").repeated(2559) + QStringLiteral("中");
        // A key after a 1 MiB value is still found: the cut limits the value, not how far the file
        // is read.
        QTest::newRow("1 MB value") << QByteArray("[a]\r\nk=" + QByteArray(1 << 20, 'y') + "\r\nj=z\r\n") << "a"
                                    << "j"
                                    << "z";
        // Invalid GBK bytes in one value spoil nothing on the lines after it.
        QTest::newRow("invalid GBK bytes") << QByteArray("[a]\r\nk=\x81\xFF\xFE\x80"
                                                         "ab\r\nj=z\r\n")
                                           << "a"
                                           << "j"
                                           << "z";
        // Every byte of the literal but its terminator, NULs included.
        static const char junk[] = "\x00\x01[\xff]\x00=\x00\r\n[a]\r\nk=v\x00w\r\n";
        const QByteArray binary_junk(junk, sizeof junk - 1);
        QTest::newRow("GBK whose Chinese passes for UTF-8") // 卢梅 is C2 AC C3 B7, "¬÷"
            << QByteArray("[a]\r\nk=\xC2\xAC\xC3\xB7\r\n") << "a"
            << "k"
            << "卢梅";
        QTest::newRow("UTF-8 with a Greek letter") << QByteArray("[a]\r\nk=α粒子\r\n") << "a"
                                                   << "k"
                                                   << "α粒子";
        QTest::newRow("UTF-8 with an emoji") << QByteArray("[a]\r\nk=笔录😀\r\n") << "a"
                                             << "k"
                                             << "笔录😀";
        // A four-byte GB18030 sequence is read as one character outside the basic plane.
        QTest::newRow("GB18030 four-byte character") << QByteArray("[a]\r\nk=\x95\x32\x82\x36\r\n") << "a"
                                                     << "k"
                                                     << "𠀀";
        // Junk and NULs before [a] do not stop parsing. The NUL inside the value is kept, giving
        // three characters: v, NUL and w.
        QTest::newRow("binary junk") << binary_junk << "a"
                                     << "k" << QString::fromUtf8("v\0w", 3);
    }

    void read_rules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Each row overwrites t.ini in the shared folder.
        const QString path = write(QStringLiteral("t.ini"), file);
        QCOMPARE(profile::read_string(path, section, key), expected);
    }

    void missing_file_reads_empty()
    {
        // A file that does not exist reads as empty, like a missing key.
        QCOMPARE(profile::read_string(dir.filePath(QStringLiteral("none.ini")), "a", "k"), QString());
    }

    // A file edited by hand between two reads, in place and to the same
    // size, and then removed, reads as it is each time.
    void edited_file_reads_anew()
    {
        const QString path = dir.filePath(QStringLiteral("edited.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file stays open so it can be changed in place below.
        QVERIFY(file.write("[a]\r\nk=1\r\n") > 0 && file.flush());
        QCOMPARE(profile::read_string(path, "a", "k"), QStringLiteral("1"));
        // Offset 7 is the digit: "[a]\r\n" is five bytes and "k=" two more. The file keeps its
        // size, and only its content changes.
        QVERIFY(file.seek(7) && file.write("2") == 1 && file.flush());
        QCOMPARE(profile::read_string(path, "a", "k"), QStringLiteral("2"));
        file.close();
        QVERIFY(QFile::remove(path));
        // After removal the read gives empty, not the last value seen.
        QCOMPARE(profile::read_string(path, "a", "k"), QString());
    }

    // Only Set.ini is found whatever its case; other paths are exact.
    void set_ini_name_ignores_case()
    {
        test_files::ScopedProgramDir home;
        // Only SET.INI exists. paths::set_ini() still finds it, while the exact lowercase path
        // below does not.
        QVERIFY(test_files::write(home.filePath(QStringLiteral("SET.INI")), "[biaoti]\r\nbiaoti1=T\r\n"));
        QCOMPARE(profile::read_string(paths::set_ini(), "biaoti", "biaoti1"), QStringLiteral("T"));
        QCOMPARE(profile::read_string(home.filePath(QStringLiteral("set.ini")), "biaoti", "biaoti1"), QString());
    }

    // Devices, pipes and folders are not read; a huge file only in part.
    void reads_only_regular_files()
    {
        const QString zero = dir.filePath(QStringLiteral("zero.ini"));
        // Reading /dev/zero never reaches an end; read_string must return empty instead.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
        QCOMPARE(profile::read_string(zero, "a", "k"), QString());
        const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
        // Opening a FIFO with no writer blocks a reader, so both reading and writing must refuse
        // it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(profile::read_string(fifo, "a", "k"), QString());
        QVERIFY(!profile::write_string(fifo, "a", "k", "v"));
    }

    void writer_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // A null before means no file exists; write_string creates it with the section, key and
        // CRLF line ends.
        QTest::newRow("new file") << QByteArray() << "num1"
                                  << "2012" << QByteArray("[set]\r\nnum1=2012\r\n");
        QTest::newRow("update in place") << QByteArray("[set]\r\nnum1=1\r\nnum2=2\r\n") << "num1"
                                         << "9" << QByteArray("[set]\r\nnum1=9\r\nnum2=2\r\n");
        // Section and key match regardless of case. The header keeps its case, while the key line
        // is rewritten with the name as given.
        QTest::newRow("key found in other case") << QByteArray("[SET]\r\nNUM1=1\r\n") << "num1"
                                                 << "9" << QByteArray("[SET]\r\nnum1=9\r\n");
        // A missing key goes after the last line of its section, before the blank line that comes
        // ahead of the next section.
        QTest::newRow("missing key at end of its section")
            << QByteArray("[set]\r\nnum1=1\r\n\r\n[other]\r\nx=y\r\n") << "num2"
            << "2" << QByteArray("[set]\r\nnum1=1\r\nnum2=2\r\n\r\n[other]\r\nx=y\r\n");
        QTest::newRow("missing section appended") << QByteArray("[other]\r\nx=y\r\n") << "num1"
                                                  << "1" << QByteArray("[other]\r\nx=y\r\n[set]\r\nnum1=1\r\n");
        // Every line, the edited one included, keeps its LF end; no CRLF is added.
        QTest::newRow("foreign lines keep their own line ends") << QByteArray("; note\n[set]\nfoo\nnum1=1\n") << "num1"
                                                                << "2" << QByteArray("; note\n[set]\nfoo\nnum1=2\n");
        // A last line with no line end gains CRLF before the new key is appended.
        QTest::newRow("last line gains its line end") << QByteArray("[set]\r\nnum1=1") << "num2"
                                                      << "2" << QByteArray("[set]\r\nnum1=1\r\nnum2=2\r\n");
        // Undecodable bytes on other lines are copied through unchanged.
        QTest::newRow("invalid bytes elsewhere kept") << QByteArray("[set]\r\nk\x81=\xFF\xFE\r\nnum1=1\r\n") << "num1"
                                                      << "2" << QByteArray("[set]\r\nk\x81=\xFF\xFE\r\nnum1=2\r\n");
        // Characters that GBK lacks are written as GB18030 sequences.
        QTest::newRow("outside GBK in GB18030") << QByteArray() << "num10"
                                                << "䶮😀" << QByteArray("[set]\r\nnum10=\xFE\x9F\x94\x39\xFC\x36\r\n");
        QTest::newRow("empty value") << QByteArray("[set]\r\nnum1=1\r\n") << "num1"
                                     << "" << QByteArray("[set]\r\nnum1=\r\n");
        QTest::newRow("GBK on disk") << QByteArray() << "num10"
                                     << "张三" << QByteArray("[set]\r\nnum10=\xD5\xC5\xC8\xFD\r\n");
        // A file already in UTF-8 gets its new line in UTF-8 too.
        QTest::newRow("UTF-8 file stays UTF-8") << QByteArray("[set]\r\nnum9=中文\r\n") << "num1"
                                                << "文" << QByteArray("[set]\r\nnum9=中文\r\nnum1=文\r\n");
    }

    void writer()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = dir.filePath(QStringLiteral("w.ini"));
        // Removed first because a null before skips the write below, so the new-file row must
        // start from no file.
        QFile::remove(path);
        if (!before.isNull())
            write(QStringLiteral("w.ini"), before);
        QVERIFY(profile::write_string(path, QStringLiteral("set"), key, value));
        QCOMPARE(test_files::read(path), after);
        // Reading back proves the written bytes return the same value.
        QCOMPARE(profile::read_string(path, QStringLiteral("set"), key), value);
    }

    void refused_values_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // A line break in the value would start a new line, here a forged num9 key, so the write
        // is refused.
        QTest::newRow("LF in value") << "set"
                                     << "num8"
                                     << "a\nnum9=b";
        QTest::newRow("CR in value") << "set"
                                     << "num8"
                                     << "a\rb";
        QTest::newRow("line break in key") << "set"
                                           << "num\n8"
                                           << "a";
        QTest::newRow("equals sign in key") << "set"
                                            << "num=8"
                                            << "a";
        // ']' would end the section header early.
        QTest::newRow("bracket in section") << "s]et"
                                            << "num8"
                                            << "a";
        // A lone surrogate is no valid character, so it cannot be encoded.
        QTest::newRow("lone surrogate") << "set"
                                        << "num8" << QString(QChar(0xD800));
    }

    void refused_values()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before("[set]\r\nnum8=old\r\n");
        const QString path = write(QStringLiteral("r.ini"), before);
        // Even with GB18030 asked for, each of these writes must return false.
        QVERIFY(!profile::write_string(path, section, key, value, profile::FileText::Gb18030));
        // A refused write leaves the file byte for byte as it was.
        QCOMPARE(test_files::read(path), before);
    }

    void write_into_missing_folder_fails()
    {
        // The write fails rather than creating the missing parent folders.
        QVERIFY(!profile::write_string(dir.filePath(QStringLiteral("no/such/t.ini")), "set", "k", "v"));
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
