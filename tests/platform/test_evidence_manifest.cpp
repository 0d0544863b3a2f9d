/*
 * Tests the evidence manifest against the system sha256sum tool. Each test records files through
 * evidence::record_file in a fresh ScopedProgramDir. It then either runs `sha256sum -c` on the
 * manifest from the BL folder or reads the manifest bytes directly. The check helper is the one
 * verification path, so its working directory decides how relative names in the list resolve.
 * Cases cover names with spaces, backslashes and Chinese characters, a file outside BL, a changed
 * file, a re-recorded file and a missing one.
 */
#include "platform/evidence_manifest.h"

#include "tests/support/test_files.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

class TestEvidenceManifest : public QObject
{
    Q_OBJECT
private slots:
    void sha256sum_checks_the_list();
    void changed_file_fails_the_check();
    void saved_again_keeps_one_line();
    void unreadable_file_is_reported();
};

namespace {

// Runs sha256sum -c on the manifest with BL as its working directory, so entries listed by bare
// name resolve inside BL. It waits at most ten seconds, stores the output and exit code through
// the pointers, and returns the exit status.
QProcess::ExitStatus check(QByteArray *output, int *code)
{
    QProcess p;
    p.setWorkingDirectory(paths::bl_dir());
    p.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("证据清单.sha256")});
    p.waitForFinished(10000);
    *output = p.readAllStandardOutput();
    *code = p.exitCode();
    return p.exitStatus();
}

} // namespace

void TestEvidenceManifest::sha256sum_checks_the_list()
{
    test_files::ScopedProgramDir home;
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    // The third file lies in a temporary folder outside BL, so its manifest entry must still be
    // found when sha256sum runs from BL.
    QTemporaryDir outside;
    const QStringList files = {paths::in_bl(QStringLiteral("2012年3月5日14时.avi")),
                               paths::in_bl(QStringLiteral("a b\\c.wav")),
                               outside.filePath(QStringLiteral("录音.wav"))};
    for (const QString &f : files) {
        // Each file holds its own path as UTF-8, so every file's content, and so its hash,
        // differs.
        QVERIFY(test_files::write(f, f.toUtf8()));
        QVERIFY(evidence::record_file(f).ok());
    }
    QByteArray output;
    int code = -1;
    QCOMPARE(check(&output, &code), QProcess::NormalExit);
    QCOMPARE(code, 0);
    // Three ": OK" lines mean every recorded file, the one outside BL included, was found and
    // matched.
    QCOMPARE(output.count(": OK"), 3);
    // A BL file is listed by its bare name after the two-space separator that sha256sum expects.
    QVERIFY(test_files::read(evidence::manifest_path()).contains("  2012年3月5日14时.avi\n"));
}

void TestEvidenceManifest::changed_file_fails_the_check()
{
    test_files::ScopedProgramDir home;
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    const QString f = paths::in_bl(QStringLiteral("x.wav"));
    QVERIFY(test_files::write(f, "before"));
    QVERIFY(evidence::record_file(f).ok());
    // The file is rewritten without being recorded again, so the manifest keeps the old hash and
    // the check must fail.
    QVERIFY(test_files::write(f, "after"));
    QByteArray output;
    int code = 0;
    check(&output, &code);
    QVERIFY(code != 0);
    QVERIFY(output.contains("x.wav: FAILED"));
}

// A file replaced after a question is listed once, with its new hash; other
// lines, an officer's note among them, stay as they were.
void TestEvidenceManifest::saved_again_keeps_one_line()
{
    test_files::ScopedProgramDir home;
    QVERIFY(QDir().mkpath(paths::bl_dir()));
    const QString a = paths::in_bl(QStringLiteral("a b\\c.wav"));
    const QString b = paths::in_bl(QStringLiteral("b.wav"));
    QVERIFY(test_files::write(a, "first"));
    QVERIFY(test_files::write(b, "other"));
    QVERIFY(evidence::record_file(a).ok());
    QVERIFY(evidence::record_file(b).ok());
    // Appends a comment line by hand; recording a again must keep it.
    QVERIFY(test_files::write(evidence::manifest_path(), test_files::read(evidence::manifest_path()) + "# note\n"));
    QVERIFY(test_files::write(a, "second"));
    QVERIFY(evidence::record_file(a).ok());
    const QByteArray list = test_files::read(evidence::manifest_path());
    // One line per file plus the note: re-recording a replaced its line rather than adding a
    // second.
    QCOMPARE(list.count('\n'), 3);
    QVERIFY(list.contains("# note\n"));
    QByteArray output;
    int code = -1;
    QCOMPARE(check(&output, &code), QProcess::NormalExit);
    // Only two OK lines, because the note line is no checksum entry.
    QCOMPARE(output.count(": OK"), 2);
    QVERIFY(!output.contains("FAILED"));
}

void TestEvidenceManifest::unreadable_file_is_reported()
{
    test_files::ScopedProgramDir home;
    const Status r = evidence::record_file(paths::in_bl(QStringLiteral("missing.wav")));
    QVERIFY(!r.ok());
    QVERIFY(r.reason().contains(QStringLiteral("missing.wav")));
    // A failed record must not create the manifest.
    QVERIFY(!QFile::exists(evidence::manifest_path()));
}

QTEST_GUILESS_MAIN(TestEvidenceManifest)
#include "test_evidence_manifest.moc"
