// The recording when things go wrong, against a sound server of the test's
// own (killed or suspended mid-recording) and a cache folder that cannot be
// written. The handlers run in a child process (recording_fault_child), so
// that a crash shows as one and a dead server leaves this process alone.
#include "tests/audio/audio_test_support.h"
#include "tests/audio/sound_server.h"
#include "tests/support/test_files.h"
#include "tests/support/widgets.h"

#include "app/main_window.h"
#include "capture/audio/wav_file.h"
#include "platform/paths.h"
#include "platform_ui/dialogs.h"
#include "resources/init_resources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace capture;

namespace {

const QString started_plain = QStringLiteral("笔录.录音开始...");
const QString saved_plain = QStringLiteral("笔录.录音保存成功...");

// One output line of the child: its kind, the time it was said and the text.
struct Line
{
    QString kind;
    qint64 ms = 0;
    QString text;
};

class Child
{
public:
    Child(const QProcessEnvironment &env, const QString &home)
    {
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(qEnvironmentVariable("FAULT_CHILD"), {home});
    }
    ~Child()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    bool started() { return process_.waitForStarted(); }

    // Sends a command and waits until the child has done it.
    bool run(const QString &command)
    {
        process_.write(command.toUtf8() + '\n');
        const QString word = command.section(u' ', 0, 0);
        return wait_for([&](const Line &l) { return l.kind == QLatin1String("done") && l.text == word; }, 30000);
    }

    qint64 frames()
    {
        if (!run(QStringLiteral("frames")))
            return -1;
        for (auto it = lines_.crbegin(); it != lines_.crend(); ++it)
            if (it->kind == QLatin1String("frames"))
                return it->text.toLongLong();
        return -1;
    }

    template <typename P>
    bool wait_for(P &&wanted, int timeout_ms)
    {
        QElapsedTimer t;
        t.start();
        qsizetype looked = 0;
        for (;;) {
            read();
            for (; looked < lines_.size(); ++looked)
                if (wanted(lines_[looked]))
                    return true;
            if (t.elapsed() > timeout_ms || process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(50);
        }
    }

    // The first line of kind whose text contains part (ms 0 when none).
    Line first(const QString &kind, const QString &part) const
    {
        for (const Line &l : lines_)
            if (l.kind == kind && l.text.contains(part))
                return l;
        return {};
    }
    QList<Line> all(const QString &kind)
    {
        read();
        QList<Line> out;
        for (const Line &l : lines_)
            if (l.kind == kind)
                out << l;
        return out;
    }
    QString last_status()
    {
        const QList<Line> s = all(QStringLiteral("status"));
        return s.isEmpty() ? QString() : s.last().text;
    }

    // Ends the child; true when it ended by itself, without a crash.
    bool quit()
    {
        process_.write("quit\n");
        return process_.waitForFinished(15000) && process_.exitStatus() == QProcess::NormalExit
            && process_.exitCode() == 0;
    }

private:
    void read()
    {
        while (process_.canReadLine()) {
            const QString raw = QString::fromUtf8(process_.readLine()).chopped(1);
            Line l;
            l.kind = raw.section(u' ', 0, 0);
            const QString rest = raw.section(u' ', 1);
            bool timed = false;
            l.ms = rest.section(u' ', 0, 0).toLongLong(&timed);
            l.text = timed && l.kind != QLatin1String("frames") ? rest.section(u' ', 1) : rest;
            if (!timed || l.kind == QLatin1String("frames"))
                l.ms = 0;
            l.text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            lines_ << l;
        }
    }

    QProcess process_;
    QList<Line> lines_;
};

// The recovery folder of a child (the program's name) or of this process.
QStringList recovery_files(const QString &cache, const QString &program = QStringLiteral("scrivel"))
{
    return QDir(cache + u'/' + program + QStringLiteral("/recovery")).entryList(QDir::Files);
}

double seconds_in(const QString &path)
{
    const std::optional<WavData> wav = parse_wav(test_files::read(path));
    return wav ? double(wav->frames.size()) / wav->format.bytes_per_second() : -1;
}

bool mount_tmpfs(const QString &where, const QString &options)
{
    QProcess p;
    p.start(
        QStringLiteral("mount"),
        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options, QStringLiteral("tmpfs"), where});
    return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void unmount(const QString &where)
{
    QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), where});
}

} // namespace

class TestRecordingFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir work_;
    QString tone_;

private slots:
    void initTestCase()
    {
        tone_ = work_.filePath(QStringLiteral("tone.wav"));
        QVERIFY(audio_test::write_sine_wav(tone_, 440, 120));
        init_resources();
    }

    // The server killed or the input suspended mid-recording: no crash, the
    // interruption said within 2 s with its time, the clock stopped, the
    // audio up to the fault kept in memory and in the recovery file, and the
    // save says the file is cut.
    void input_lost_mid_recording_data()
    {
        QTest::addColumn<bool>("kill");
        QTest::newRow("sound server killed") << true;
        QTest::newRow("input suspended") << false;
    }
    void input_lost_mid_recording()
    {
        QFETCH(bool, kill);
        audio_test::SoundServer server;
        QVERIFY(server.start());
        QVERIFY(server.feed_tone(tone_));
        QTemporaryDir home, cache;
        QDir().mkpath(home.filePath(QStringLiteral("BL")));
        QProcessEnvironment env = server.environment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        Child child(env, home.path());
        QVERIFY(child.started());
        QVERIFY(child.run(QStringLiteral("record")));
        QCOMPARE(child.last_status(), started_plain);
        QElapsedTimer recorded;
        recorded.start();
        QTest::qWait(3000);

        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const qint64 fault_ms = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
        const double before_fault = recorded.elapsed() / 1000.0;
        if (kill)
            server.kill();
        else
            QVERIFY(server.suspend_input());
        const auto is_cut = [](const Line &l) {
            return l.kind == QLatin1String("status") && l.text.contains(QStringLiteral("处中断"));
        };
        QVERIFY2(child.wait_for(is_cut, 10000), qPrintable(child.last_status()));
        const Line status = child.first(QStringLiteral("status"), QStringLiteral("处中断"));
        qInfo() << "interruption seen after" << status.ms - fault_ms << "ms:" << status.text;
        QVERIFY2(status.ms - fault_ms <= 2000, qPrintable(QString::number(status.ms - fault_ms)));
        QVERIFY(child.wait_for(
            [](const Line &l) {
                return l.kind == QLatin1String("message") && l.text.startsWith(QStringLiteral("错误： 录音中断"));
            },
            5000));
        // The time shown is the recorded length, and it stands still.
        const QList<Line> elapsed = child.all(QStringLiteral("elapsed"));
        QVERIFY(!elapsed.isEmpty());
        QVERIFY2(status.text.contains(QStringLiteral("在 ") + elapsed.last().text + QStringLiteral(" 处")),
                 qPrintable(status.text));
        const qint64 frames = child.frames();
        // 暂停 and 继续 on the stream that is gone (as a click in the same
        // instant would) change nothing and crash nothing.
        QVERIFY(child.run(QStringLiteral("pause")));
        QVERIFY(child.run(QStringLiteral("resume")));
        QTest::qWait(1500);
        QCOMPARE(child.frames(), frames);
        QCOMPARE(child.all(QStringLiteral("elapsed")).size(), elapsed.size());
        const double kept = frames / 8000.0;
        qInfo() << "recorded" << before_fault << "s before the fault, kept" << kept << "s";
        QVERIFY2(kept >= before_fault - 0.5 && kept <= before_fault + 2.5, qPrintable(QString::number(kept)));

        // Also on disk, for a crash before the save.
        const QStringList left = recovery_files(cache.path());
        QCOMPARE(left.size(), 1);
        QCOMPARE(seconds_in(cache.path() + QStringLiteral("/scrivel/recovery/") + left[0]), kept);

        const QString path = home.filePath(QStringLiteral("BL/cut.wav"));
        QVERIFY(child.run(QStringLiteral("save ") + path));
        QCOMPARE(seconds_in(path), kept);
        const QString saved = child.last_status();
        QVERIFY2(saved.contains(QStringLiteral("中断")) && !saved.contains(QStringLiteral("录音保存成功")),
                 qPrintable(saved));
        QVERIFY(recovery_files(cache.path()).isEmpty());
        QVERIFY(child.quit());
    }

    // A recovery file that cannot be written is said when the recording
    // starts (or when it stops being written), and recording goes on.
    void recovery_file_cannot_be_written_data()
    {
        QTest::addColumn<QString>("cache_kind");
        QTest::newRow("cache folder under a plain file") << QStringLiteral("file");
        QTest::newRow("cache on a read-only tmpfs") << QStringLiteral("ro");
        QTest::newRow("cache on a full tmpfs") << QStringLiteral("full");
        QTest::newRow("cache fills while recording") << QStringLiteral("fills");
    }
    void recovery_file_cannot_be_written()
    {
        QFETCH(QString, cache_kind);
        audio_test::SoundServer server;
        QVERIFY(server.start());
        QVERIFY(server.feed_tone(tone_));
        QTemporaryDir home, base;
        QDir().mkpath(home.filePath(QStringLiteral("BL")));
        QString cache = base.filePath(QStringLiteral("cache"));
        struct Unmount
        {
            QString where;
            ~Unmount()
            {
                if (!where.isEmpty())
                    unmount(where);
            }
        } mounted;
        if (cache_kind == QLatin1String("file")) {
            QVERIFY(test_files::write(cache, "not a folder"));
            cache += QStringLiteral("/below");
        } else {
            QDir().mkpath(cache);
            const QString size =
                cache_kind == QLatin1String("fills") ? QStringLiteral("size=64k") : QStringLiteral("size=256k");
            if (!mount_tmpfs(cache, size))
                QSKIP("cannot mount a tmpfs here");
            mounted.where = cache;
            QDir().mkpath(cache + QStringLiteral("/scrivel/recovery"));
            if (cache_kind == QLatin1String("full")) {
                QFile filler(cache + QStringLiteral("/filler"));
                QVERIFY(filler.open(QIODevice::WriteOnly));
                const QByteArray block(4096, 'x');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
            } else if (cache_kind == QLatin1String("ro")) {
                QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                           {QStringLiteral("-o"), QStringLiteral("remount,ro"), cache}),
                         0);
            }
        }
        QProcessEnvironment env = server.environment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        Child child(env, home.path());
        QVERIFY(child.started());
        QVERIFY(child.run(QStringLiteral("record")));
        if (cache_kind == QLatin1String("fills")) {
            QCOMPARE(child.last_status(), started_plain);
            QVERIFY2(child.wait_for(
                         [](const Line &l) {
                             return l.kind == QLatin1String("status")
                                 && l.text.contains(QStringLiteral("恢复文件写入失败"));
                         },
                         20000),
                     qPrintable(child.last_status()));
        } else {
            QVERIFY2(child.last_status().startsWith(started_plain)
                         && child.last_status().contains(QStringLiteral("无法写入录音恢复文件")),
                     qPrintable(child.last_status()));
        }
        QTest::qWait(1500);
        const double kept = child.frames() / 8000.0;
        QVERIFY(kept >= 1.0);
        const QString path = home.filePath(QStringLiteral("BL/r.wav"));
        QVERIFY(child.run(QStringLiteral("save ") + path));
        QVERIFY(seconds_in(path) >= kept);
        QCOMPARE(child.last_status(), saved_plain); // nothing was cut
        QVERIFY(child.quit());
    }

    // 录音 and quitting while a recording is unsaved ask first (否 by
    // default); only 是 throws it away, recovery file and all.
    void unsaved_recording_is_dropped_only_after_a_question()
    {
        audio_test::SoundServer server;
        QVERIFY(server.start());
        QVERIFY(server.feed_tone(tone_));
        const QProcessEnvironment env = server.environment();
        for (const char *name : {"XDG_RUNTIME_DIR", "PULSE_SERVER"})
            qputenv(name, env.value(QString::fromLatin1(name)).toUtf8());
        QTemporaryDir home, cache;
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const auto recovery_files = [&] { return ::recovery_files(cache.path(), QCoreApplication::applicationName()); };
        paths::set_program_dir(home.path());
        QDir().mkpath(paths::bl_dir());
        dialogs::ScopedScripted scripted;

        MainWindow w;
        w.show();
        auto *record = w.findChild<QPushButton *>(QStringLiteral("recordButton"));
        auto *stop_and_save = w.findChild<QPushButton *>(QStringLiteral("stopAndSaveButton"));
        QVERIFY(record && stop_and_save);
        QVERIFY(test_support::trigger(w, "actionOpenRecording"));
        record->click();
        QVERIFY(dialogs::shown().isEmpty());
        QTest::qWait(1000);
        QCOMPARE(recovery_files().size(), 1);
        const QString first = recovery_files()[0];

        const auto asked = [] {
            const QList<dialogs::Shown> s = dialogs::shown();
            return !s.isEmpty() && s.last().buttons == dialogs::Buttons::YesNoDefaultNo
                && s.last().text.contains(QStringLiteral("还没有保存"));
        };
        // Quitting, answered 否: the window stays, the recording goes on.
        dialogs::queue_answer(false);
        QVERIFY(!w.close());
        QVERIFY(asked());
        QVERIFY(w.isVisible());

        // A save cancelled, then 录音 answered 否: the same recording stays.
        dialogs::queue_path(QString());
        stop_and_save->click();
        dialogs::clear_shown();
        dialogs::queue_answer(false);
        record->click();
        QVERIFY(asked());
        QCOMPARE(recovery_files(), QStringList{first});
        QVERIFY(record->isEnabled());

        // 是 throws it away and starts a new one.
        dialogs::clear_shown();
        dialogs::queue_answer(true);
        QTest::qWait(1100); // a new second, a new recovery name
        record->click();
        QVERIFY(asked());
        QVERIFY(!record->isEnabled());
        QCOMPARE(recovery_files().size(), 1);
        QVERIFY(recovery_files()[0] != first);

        // Quitting, answered 是: gone, nothing left for the next start.
        dialogs::clear_shown();
        dialogs::queue_answer(true);
        QVERIFY(w.close());
        QVERIFY(asked());
        QVERIFY(recovery_files().isEmpty());
    }
};

QTEST_MAIN(TestRecordingFaults)
#include "test_recording_faults.moc"
