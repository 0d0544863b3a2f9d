/*
 * Runs a private PulseAudio daemon whose socket lives in a fresh temporary directory, and supplies
 * the environment that points child processes at it. start() writes the config, launches the
 * daemon and polls until pactl answers. A test may then feed tones, suspend the input or kill the
 * server. The destructor stops the tone and the daemon before the directory goes.
 */
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A PulseAudio of the test's own, set up as scripts/services/audio.sh sets up
// the shared one (a null sink as output, a remap of its monitor "virtmic" as
// input), so that a test may kill or suspend it without disturbing the
// other audio tests.
namespace audio_test {

class SoundServer
{
public:
    // QTemporaryDir replaces the X's with a unique name; runtime_ is declared first, so it is
    // destroyed after both processes, and the directory is removed last.
    SoundServer() : runtime_(QStringLiteral("/tmp/scrivel-pa-XXXXXX")) {}
    ~SoundServer()
    {
        stop_tone();
        daemon_.kill();
        daemon_.waitForFinished();
    }

    QString socket() const { return runtime_.path() + QStringLiteral("/pulse/native"); }

    QProcessEnvironment environment() const
    {
        // Children see only this server: XDG_RUNTIME_DIR and PULSE_SERVER point into runtime_, and
        // the session bus address and the logging rules are dropped.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        return env;
    }

    bool start()
    {
        const QString config = runtime_.path() + QStringLiteral("/null.pa");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // The socket path goes in through %1; auth-anonymous lets any client of that socket
        // connect.
        file.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                  "load-module module-null-sink sink_name=nullsink "
                                  "sink_properties=device.description=Null\n"
                                  "load-module module-remap-source master=nullsink.monitor source_name=virtmic "
                                  "source_properties=device.description=VirtMic\n"
                                  "set-default-sink nullsink\nset-default-source virtmic\n")
                       .arg(socket())
                       .toUtf8());
        file.close();
        daemon_.setProcessEnvironment(environment());
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        // -n skips the default script, -F loads this config, and the daemon neither exits when
        // idle nor writes a pid file.
        daemon_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("-F"), config, QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--log-level=error")});
        if (!daemon_.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        // Polls pactl info every 100 ms for up to 10 s, with qWait keeping the event loop running.
        // A server that never answers gives false, but its process keeps running until kill() or
        // the destructor.
        while (waited.elapsed() < 10000) {
            if (pactl({QStringLiteral("info")}))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // The server process killed outright, as a crash would end it.
    void kill()
    {
        daemon_.kill();
        daemon_.waitForFinished();
    }

    bool suspend_input()
    {
        return pactl({QStringLiteral("suspend-source"), QStringLiteral("virtmic"), QStringLiteral("1")});
    }

    // Plays a tone into the null sink (the input hears it) until stopped.
    bool feed_tone(const QString &wav)
    {
        // Any earlier tone's QProcess object is destroyed and replaced by the new one.
        tone_ = std::make_unique<QProcess>();
        tone_->setProcessEnvironment(environment());
        tone_->start(QStringLiteral("paplay"), {QStringLiteral("--device=nullsink"), wav});
        return tone_->waitForStarted();
    }
    void stop_tone()
    {
        if (!tone_)
            return;
        tone_->kill();
        tone_->waitForFinished();
        tone_.reset();
    }

    bool pactl(const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("pactl"), arguments);
        // True only when pactl finished within 5 s with exit code 0; a missing pactl or a timeout
        // gives false.
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QTemporaryDir runtime_;
    QProcess daemon_;
    std::unique_ptr<QProcess> tone_;
};

} // namespace audio_test
