/*
 * Data-driven tests of profile::read_string and profile::write_string against INI files written
 * byte for byte into one temporary folder. read_rules gives raw file bytes and checks the value
 * found for a section and key. The rows cover names that ignore case, blanks that are trimmed,
 * quotes that are stripped, GBK or UTF-8 text, any line ending, values cut at 10239 bytes, and
 * junk bytes. writer checks the exact bytes on disk after a write, then reads the value back
 * through read_string.
 */
#include "platform/gbk.h"
#include "platform/profile.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestProfile : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole class, so files from earlier rows stay until they are
    // overwritten.
    QTemporaryDir dir;

    // Returns the full path on success and an empty string when the write fails, so a failed
    // fixture reads as a missing file.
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
        QTest::newRow("plain") << QByteArray("[a]\r\nk=v\r\n") << "a" << "k" << "v";
        QTest::newRow("names ignore case") << QByteArray("[BiaoTi]\r\nBIAOTI1=x\r\n") << "biaoti" << "biaoti1" << "x";
        QTest::newRow("asked in capitals") << QByteArray("[wenti3]\r\nwenti2=x\r\n") << "WENTI3" << "WENTI2" << "x";
        QTest::newRow("blanks around name and value") << QByteArray("[ a ]\r\n  k  =   v w  \r\n") << "a" << "k" << "v w";
        QTest::newRow("blanks before asked names") << QByteArray("[a]\r\nk=v\r\n") << "  a" << "  k" << "v";
        // Blanks are trimmed first, then one pair of outer quotes is stripped: the value  ""v""
        // becomes "v".
        QTest::newRow("one pair of quotes") << QByteArray("[a]\r\nk= \"\"v\"\" \r\n") << "a" << "k" << "\"v\"";
        QTest::newRow("single quotes") << QByteArray("[a]\r\nk='v'\r\n") << "a" << "k" << "v";
        QTest::newRow("unbalanced quote stays") << QByteArray("[a]\r\nk=\"v\r\n") << "a" << "k" << "\"v";
        QTest::newRow("missing section") << QByteArray("[a]\r\nk=v\r\n") << "b" << "k" << "";
        QTest::newRow("missing key") << QByteArray("[a]\r\nk=v\r\n") << "a" << "j" << "";
        QTest::newRow("key of another section") << QByteArray("[a]\r\n[b]\r\nk=v\r\n") << "a" << "k" << "";
        QTest::newRow("empty value") << QByteArray("[a]\r\nk=\r\n") << "a" << "k" << "";
        // Keys match regardless of case and the first match wins, so K=2 is never reached.
        QTest::newRow("first of two keys") << QByteArray("[a]\r\nk=1\r\nK=2\r\n") << "a" << "k" << "1";
        QTest::newRow("value keeps later equals") << QByteArray("[a]\r\nk=x=y\r\n") << "a" << "k" << "x=y";
        QTest::newRow("GBK file") << QByteArray("[a]\r\nk=" + zhong_wen_gbk + "\r\n") << "a" << "k" << "中文";
        // Bytes that decode both ways are read as GBK, as the expected text shows.
        QTest::newRow("GBK that is also valid UTF-8") << QByteArray("[a]\r\nk=\xD6\xB5\r\n") << "a" << "k" << "值";
        QTest::newRow("UTF-8 file") << QByteArray("[a]\r\nk=中文\r\n") << "a" << "k" << "中文";
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF[a]\r\nk=中文\r\n") << "a" << "k" << "中文";
        QTest::newRow("LF only") << QByteArray("[a]\nk=v\n") << "a" << "k" << "v";
        QTest::newRow("CR only") << QByteArray("[a]\rj=u\rk=v\r") << "a" << "k" << "v";
        QTest::newRow("no final line break") << QByteArray("[a]\r\nk=v") << "a" << "k" << "v";
        // 20000 ASCII bytes come back as the first 10239 characters.
        QTest::newRow("ASCII cut at 10239 bytes")
            << QByteArray("[a]\r\nk=" + QByteArray(20000, 'x') + "\r\n") << "a" << "k" << QString(10239, u'x');
        // Each 中文 is 4 GBK bytes, so 2559 repeats use 10236 bytes. One more 中 of 2 bytes reaches
        // 10238, and a further 文 would pass 10239, so the cut falls on a character boundary.
        QTest::newRow("GBK cut keeps whole characters")
            << QByteArray("[a]\r\nk=" + zhong_wen_gbk.repeated(3000) + "\r\n") << "a" << "k"
            << QStringLiteral("中文").repeated(2559) + QStringLiteral("中");
        // A line far longer than the cut must not disturb the lines after it: j is still found.
        QTest::newRow("1 MB value")
            << QByteArray("[a]\r\nk=" + QByteArray(1 << 20, 'y') + "\r\nj=z\r\n") << "a" << "j" << "z";
        QTest::newRow("invalid GBK bytes")
            << QByteArray("[a]\r\nk=\x81\xFF\xFE\x80" "ab\r\nj=z\r\n") << "a" << "j" << "z";
        // The byte count is given so that the embedded NUL bytes become part of the file instead
        // of ending the literal; the value keeps its NUL as well.
        QTest::newRow("binary junk")
            << QByteArray("\x00\x01[\xff]\x00=\x00\r\n[a]\r\nk=v\x00w\r\n", 24) << "a" << "k" << QString::fromUtf8("v\0w", 3);
    }

    void read_rules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Every row reuses t.ini and overwrites the previous row's file.
        const QString path = write(QStringLiteral("t.ini"), file);
        QCOMPARE(profile::read_string(path, section, key), expected);
    }

    void missing_file_reads_empty()
    {
        // A file that does not exist reads as an empty string, not as an error.
        QCOMPARE(profile::read_string(dir.filePath(QStringLiteral("none.ini")), "a", "k"), QString());
    }

    void file_name_ignores_case()
    {
        // The file is written as Set.ini and asked for as set.ini and SET.INI, so the file name
        // itself must be matched without regard to case.
        write(QStringLiteral("Set.ini"), "[biaoti]\r\nbiaoti1=T\r\n");
        QCOMPARE(profile::read_string(dir.filePath(QStringLiteral("set.ini")), "biaoti", "biaoti1"), QStringLiteral("T"));
        QCOMPARE(profile::read_string(dir.filePath(QStringLiteral("SET.INI")), "biaoti", "biaoti1"), QStringLiteral("T"));
    }

    void writer_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // When there is no file, the writer creates one holding the section and key, with CR LF
        // line ends.
        QTest::newRow("new file") << QByteArray() << "num1" << "2012"
                                  << QByteArray("[set]\r\nnum1=2012\r\n");
        QTest::newRow("update in place")
            << QByteArray("[set]\r\nnum1=1\r\nnum2=2\r\n") << "num1" << "9"
            << QByteArray("[set]\r\nnum1=9\r\nnum2=2\r\n");
        QTest::newRow("key found in other case")
            << QByteArray("[SET]\r\nNUM1=1\r\n") << "num1" << "9" << QByteArray("[SET]\r\nnum1=9\r\n");
        // A missing key goes after the last key of its section, before the blank line that leads
        // to the next section.
        QTest::newRow("missing key at end of its section")
            << QByteArray("[set]\r\nnum1=1\r\n\r\n[other]\r\nx=y\r\n") << "num2" << "2"
            << QByteArray("[set]\r\nnum1=1\r\nnum2=2\r\n\r\n[other]\r\nx=y\r\n");
        QTest::newRow("missing section appended")
            << QByteArray("[other]\r\nx=y\r\n") << "num1" << "1"
            << QByteArray("[other]\r\nx=y\r\n[set]\r\nnum1=1\r\n");
        // Lines the writer does not parse are kept as they are, and every line end becomes CR LF.
        QTest::newRow("foreign lines kept, LF becomes CR LF")
            << QByteArray("; note\n[set]\nfoo\nnum1=1\n") << "num1" << "2"
            << QByteArray("; note\r\n[set]\r\nfoo\r\nnum1=2\r\n");
        QTest::newRow("empty value") << QByteArray("[set]\r\nnum1=1\r\n") << "num1" << ""
                                     << QByteArray("[set]\r\nnum1=\r\n");
        // Values are stored as GBK on disk, whatever encoding they came in.
        QTest::newRow("GBK on disk")
            << QByteArray() << "num10" << "张三" << QByteArray("[set]\r\nnum10=\xD5\xC5\xC8\xFD\r\n");
        QTest::newRow("UTF-8 file rewritten as GBK")
            << QByteArray("[set]\r\nnum9=中文\r\n") << "num1" << "1"
            << QByteArray("[set]\r\nnum9=\xD6\xD0\xCE\xC4\r\nnum1=1\r\n");
    }

    void writer()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        const QString path = dir.filePath(QStringLiteral("w.ini"));
        // The file is removed first so that a row with a null before starts from no file. An empty
        // but non-null before would still be written.
        QFile::remove(path);
        if (!before.isNull())
            write(QStringLiteral("w.ini"), before);
        QVERIFY(profile::write_string(path, QStringLiteral("set"), key, value));
        QCOMPARE(test_files::read(path), after);
        // Round trip: whatever was written must read back unchanged.
        QCOMPARE(profile::read_string(path, QStringLiteral("set"), key), value);
    }

    void write_into_missing_folder_fails()
    {
        // The writer does not create folders, so a path into a missing folder fails.
        QVERIFY(!profile::write_string(dir.filePath(QStringLiteral("no/such/t.ini")), "set", "k", "v"));
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
