// scrivel --render: the transcript of a template as .doc or .pdf, no window,
// no template written, a one-line error and a non-zero status on failure.
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built scrivel binary as a child process, with a temporary folder as its home, and
// checks the files it renders and the errors it prints.
class TestRender : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // The path of the binary under test, taken from SCRIVEL_BINARY_DIR in initTestCase.
    QString scrivel;
    // The fixture template, copied into BL and also given directly to the error rows through
    // @fixture.
    QString fixture;

    struct Result
    {
        int status;
        QString error;
    };

    // Returns the exit code and all of standard error. A crash gives status -1, and so does a run
    // longer than 180 s, which also gives the error "timed out".
    Result render(const QStringList &arguments, const QByteArray &soffice = QByteArray())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY")); // no window may be needed
        // A platform plugin that cannot be found makes any attempt to open a GUI fail, so --render
        // has to work without one.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal-does-not-exist"));
        if (!soffice.isNull())
            env.insert(QStringLiteral("SCRIVEL_SOFFICE"), QString::fromLocal8Bit(soffice));
        p.setProcessEnvironment(env);
        // --home points the program folder at the temporary home, so the real one is never
        // written.
        p.start(scrivel, QStringList{QStringLiteral("--home"), home.path()} + arguments);
        if (!p.waitForFinished(180000))
            return {-1, QStringLiteral("timed out")};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        scrivel = qEnvironmentVariable("SCRIVEL_BINARY_DIR") + QStringLiteral("/app/scrivel");
        QVERIFY(QFile::exists(scrivel));
        fixture = QFINDTESTDATA("data/full_transcript.ini");
        // The settings file from the source tree goes into the temporary home beside BL.
        QVERIFY(QFile::copy(qEnvironmentVariable("SCRIVEL_SOURCE_DIR") + QStringLiteral("/resources/Set.ini"),
                            home.filePath(QStringLiteral("Set.ini"))));
        // The template lies in BL under the very name a save would write.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("BL")));
        QVERIFY(QFile::copy(fixture, home.filePath(QStringLiteral("BL/2026.7.13-长春市宏达建筑工程有限公司-张三.ini"))));
    }

    void writes_doc_and_pdf_without_touching_the_template()
    {
        const QString in_bl = home.filePath(QStringLiteral("BL/2026.7.13-长春市宏达建筑工程有限公司-张三.ini"));
        const QByteArray before = test_files::read(in_bl);

        const QString doc = home.filePath(QStringLiteral("out.doc"));
        Result r = render({QStringLiteral("--render"), in_bl, QStringLiteral("--output"), doc});
        QVERIFY2(r.status == 0, qPrintable(r.error));
        QCOMPARE(test_files::read(doc).left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));

        const QString pdf = home.filePath(QStringLiteral("out.pdf"));
        r = render({QStringLiteral("--render"), in_bl, QStringLiteral("--output"), pdf});
        QVERIFY2(r.status == 0, qPrintable(r.error));
        QVERIFY(test_files::read(pdf).startsWith("%PDF"));
        QProcess text;
        // Given "-" as its output, pdftotext writes the extracted text to standard output.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(content.contains(QStringLiteral("公 安 询 问 笔 录")));
        QVERIFY(content.contains(QStringLiteral("问：以上笔录你看过，与你说的是否一致？")));
        QVERIFY(!content.contains(QStringLiteral("投诉单位拖欠工资"))); // case notes are never printed
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.waitForFinished(30000));
        QVERIFY(fonts.readAllStandardOutput().contains("CJK")); // Chinese in a CJK face, not boxes

        // The template must be byte-identical afterwards, and BL must still hold only one .ini,
        // since rendering writes no template.
        QCOMPARE(test_files::read(in_bl), before);
        QCOMPARE(QDir(home.filePath(QStringLiteral("BL"))).entryList({QStringLiteral("*.ini")}).size(), 1);
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("soffice");
        QTest::addColumn<QString>("message");

        // A writable output path, so that each row fails for the reason it names and not because
        // of the output.
        const QString out = QDir::tempPath() + QStringLiteral("/scrivel-render-test.doc");
        QTest::newRow("missing template")
            << QStringList{"--render", "/no/such/template.ini", "--output", out} << QByteArray()
            << "cannot read template";
        QTest::newRow("output folder missing")
            << QStringList{"--render", "@fixture", "--output", "/no/such/dir/out.doc"} << QByteArray()
            << "cannot write output";
        // SCRIVEL_SOFFICE names a soffice that does not exist, so the LibreOffice lookup fails.
        QTest::newRow("LibreOffice not found")
            << QStringList{"--render", "@fixture", "--output", out} << QByteArray("/no/soffice")
            << "LibreOffice";
        QTest::newRow("no output given") << QStringList{"--render", "@fixture"} << QByteArray() << "usage";
    }

    void errors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, soffice);
        QFETCH(QString, message);
        // Each @fixture argument is replaced by the path of the fixture template.
        arguments.replaceInStrings(QStringLiteral("@fixture"), fixture);
        const Result r = render(arguments, soffice);
        // The status must be positive: 0 would mean success, and -1 a crash or a timeout.
        QVERIFY(r.status > 0);
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        // Standard error must hold exactly one newline, meaning a single line of error that ends
        // in a line break.
        QCOMPARE(r.error.count(u'\n'), 1); // one line
    }
};

QTEST_GUILESS_MAIN(TestRender)
#include "test_render.moc"
