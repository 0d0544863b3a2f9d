// scrivel --render: the transcript of a template as .doc or .pdf, no window,
// no template written, a one-line error and a non-zero status on failure.
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built scrivel binary as a child process against a temporary home. The home holds
// Set.ini copied from the sources and the fixture template under BL.
class TestRender : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Built from the SCRIVEL_BINARY_DIR environment variable; initTestCase stops the run if the
    // file is missing.
    QString scrivel;
    // Path to data/full_transcript.ini next to the test, found through QFINDTESTDATA.
    QString fixture;

    // status is the exit code, or -1 after a crash or a timeout. Either way, a -1 fails the checks
    // that expect 0 or a positive status.
    struct Result
    {
        int status;
        QString error;
    };

    // --home always comes first. A null soffice leaves SCRIVEL_SOFFICE unset; any other value
    // overrides it. DISPLAY is removed and QT_QPA_PLATFORM names a platform plugin that does not
    // exist, so the run fails if the program tries to start a GUI application.
    Result render(const QStringList &arguments, const QByteArray &soffice = QByteArray(),
                  const QString &working_dir = QString())
    {
        QProcess p;
        if (!working_dir.isEmpty())
            p.setWorkingDirectory(working_dir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY")); // no window may be needed
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal-does-not-exist"));
        if (!soffice.isNull())
            env.insert(QStringLiteral("SCRIVEL_SOFFICE"), QString::fromLocal8Bit(soffice));
        p.setProcessEnvironment(env);
        p.start(scrivel, QStringList{QStringLiteral("--home"), home.path()} + arguments);
        // Three minutes per run, since each run may have to start LibreOffice.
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
        QVERIFY(QFile::copy(qEnvironmentVariable("SCRIVEL_SOURCE_DIR") + QStringLiteral("/resources/Set.ini"),
                            home.filePath(QStringLiteral("Set.ini"))));
        // The template lies in BL under the very name a save would write.
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("BL")));
        // This copy serves as the in-BL template for every test that uses in_bl.
        QVERIFY(
            QFile::copy(fixture, home.filePath(QStringLiteral("BL/2026.7.13-长春市宏达建筑工程有限公司-张三.ini"))));
    }

    // The .doc must begin with the eight bytes compared below. The .pdf must begin with %PDF. The
    // external pdftotext and pdffonts tools check its heading, its closing question, the absence
    // of the case notes and a CJK font. Afterwards the template's bytes and the single .ini in BL
    // show that rendering wrote no template.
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

        QCOMPARE(test_files::read(in_bl), before);
        QCOMPARE(QDir(home.filePath(QStringLiteral("BL"))).entryList({QStringLiteral("*.ini")}).size(), 1);
    }

    // @fixture, @bl, @link and @set are placeholders that errors() replaces with real paths.
    // message only has to appear somewhere in standard error. "/no/soffice" makes LibreOffice
    // unreachable.
    void errors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("soffice");
        QTest::addColumn<QString>("message");

        const QString out = QDir::tempPath() + QStringLiteral("/scrivel-render-test.doc");
        QTest::newRow("missing template") << QStringList{"--render", "/no/such/template.ini", "--output", out}
                                          << QByteArray() << "cannot read template";
        QTest::newRow("output folder missing")
            << QStringList{"--render", "@fixture", "--output", "/no/such/dir/out.doc"} << QByteArray()
            << "cannot write output";
        QTest::newRow("LibreOffice not found")
            << QStringList{"--render", "@fixture", "--output", out} << QByteArray("/no/soffice") << "LibreOffice";
        // Checked before anything is composed, whatever LibreOffice does.
        QTest::newRow("unknown output ending")
            << QStringList{"--render", "@fixture", "--output", QDir::tempPath() + "/out.txt"}
            << QByteArray("/no/soffice") << "output must end in .doc or .pdf";
        QTest::newRow("output is the template")
            << QStringList{"--render", "@bl", "--output", "@bl"} << QByteArray() << "output is the template itself";
        QTest::newRow("output is a link to the template")
            << QStringList{"--render", "@bl", "--output", "@link"} << QByteArray() << "output is the template itself";
        // Wrong arguments (the usage line, status 2) are tests/cli/test_command_line.
        QTest::newRow("Set.ini is no template")
            << QStringList{"--render", "@set", "--output", out} << QByteArray() << "not a template";
    }

    // Each row checks for a positive status, the message, exactly one newline (one line of error)
    // and an untouched template.
    void errors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, soffice);
        QFETCH(QString, message);
        const QString in_bl = home.filePath(QStringLiteral("BL/2026.7.13-长春市宏达建筑工程有限公司-张三.ini"));
        const QString link = home.filePath(QStringLiteral("link.doc"));
        // QFile::link does not replace an existing file, so the link left by the previous row is
        // removed first.
        QFile::remove(link);
        // The link ends in .doc, so it passes the ending check and only the "output is the
        // template itself" check can reject it.
        QVERIFY(QFile::link(in_bl, link));
        const QByteArray before = test_files::read(in_bl);
        arguments.replaceInStrings(QStringLiteral("@fixture"), fixture);
        arguments.replaceInStrings(QStringLiteral("@bl"), in_bl);
        arguments.replaceInStrings(QStringLiteral("@link"), link);
        arguments.replaceInStrings(QStringLiteral("@set"), home.filePath(QStringLiteral("Set.ini")));
        const Result r = render(arguments, soffice);
        QVERIFY(r.status > 0);
        QVERIFY2(r.error.contains(message), qPrintable(r.error));
        QCOMPARE(r.error.count(u'\n'), 1); // one line
        QCOMPARE(test_files::read(in_bl), before);
    }

    // Many templates through one LibreOffice: progress on standard error, a
    // failed one named, the others written.
    void batch_renders_the_others_and_names_the_failed_one()
    {
        QTemporaryDir out;
        const QString other = home.filePath(QStringLiteral("其他.ini"));
        // QFile::copy does not overwrite, so a copy left by an earlier run is removed first.
        QFile::remove(other);
        QVERIFY(QFile::copy(fixture, other));
        const QString missing = home.filePath(QStringLiteral("missing.ini"));
        const Result r = render({QStringLiteral("--render"), fixture, missing, other, QStringLiteral("--output-dir"),
                                 out.path(), QStringLiteral("--format"), QStringLiteral("pdf")});
        QCOMPARE(r.status, 1);
        // Two LibreOffices may render at once: the lines in any order, the
        // failure after its template's progress line.
        const QStringList lines = r.error.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.contains(QStringLiteral("1/3 full_transcript.ini")));
        QVERIFY(lines.contains(QStringLiteral("3/3 其他.ini")));
        const qsizetype progress = lines.indexOf(QStringLiteral("2/3 missing.ini"));
        const qsizetype failure =
            lines.indexOf(QRegularExpression(QStringLiteral("^missing\\.ini: cannot read template: .*missing\\.ini$")));
        QVERIFY2(progress >= 0 && failure > progress, qPrintable(r.error));
        QVERIFY(test_files::read(out.filePath(QStringLiteral("full_transcript.pdf"))).startsWith("%PDF"));
        QVERIFY(test_files::read(out.filePath(QStringLiteral("其他.pdf"))).startsWith("%PDF"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
    }

    // Two programs using LibreOffice at once share its profile: the second
    // waits for the first instead of failing.
    void two_renders_at_once()
    {
        QTemporaryDir out;
        QList<QProcess *> runs;
        for (const char *name : {"a.doc", "b.pdf"}) {
            auto *p = new QProcess(this);
            p->start(scrivel,
                     {QStringLiteral("--home"), home.path(), QStringLiteral("--render"), fixture,
                      QStringLiteral("--output"), out.filePath(QString::fromLatin1(name))});
            runs << p;
        }
        for (QProcess *p : runs) {
            QVERIFY(p->waitForFinished(240000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        QVERIFY(test_files::read(out.filePath(QStringLiteral("a.doc"))).startsWith("\xD0\xCF\x11\xE0"));
        QVERIFY(test_files::read(out.filePath(QStringLiteral("b.pdf"))).startsWith("%PDF"));
        qDeleteAll(runs);
    }

    // The README's example: a template named relative to the program folder
    // (--home), from any current folder; nothing is written into the
    // program folder, so a read-only one will do.
    void template_relative_to_home_and_nothing_written_there()
    {
        QTemporaryDir elsewhere;
        const QString pdf = elsewhere.filePath(QStringLiteral("out.pdf"));
        const QStringList bl_before = QDir(home.filePath(QStringLiteral("BL"))).entryList(QDir::Files | QDir::Hidden);
        const QStringList home_before =
            QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const Result r =
            render({QStringLiteral("--render"), QStringLiteral("BL/2026.7.13-长春市宏达建筑工程有限公司-张三.ini"),
                    QStringLiteral("--output"), pdf},
                   QByteArray(), elsewhere.path());
        QVERIFY2(r.status == 0, qPrintable(r.error));
        QVERIFY(test_files::read(pdf).startsWith("%PDF"));
        QCOMPARE(QDir(home.filePath(QStringLiteral("BL"))).entryList(QDir::Files | QDir::Hidden), bl_before);
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), home_before);
    }
};

// QTEST_GUILESS_MAIN uses a QCoreApplication, since these tests only start processes and read
// files.
QTEST_GUILESS_MAIN(TestRender)
#include "test_render.moc"
