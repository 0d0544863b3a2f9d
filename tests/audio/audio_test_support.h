/*
 * Builds 16-bit sine tones as raw frames or WAV files, turns captured frames back into samples and
 * finds their strongest frequency, so a test can play a known tone and check what was recorded.
 * ToneFeeder plays such a file for its lifetime, and MemoryPanel keeps every panel setting in
 * public fields for the test to inspect.
 */
#pragma once

#include "capture/audio/recording_panel.h"
#include "capture/audio/wav_file.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

// Helpers of the audio tests: tones in and out of the test sound server and
// an in-memory recording panel.
namespace audio_test {

inline QByteArray sine_frames(double frequency, double seconds, int rate = 8000)
{
    // Two bytes per sample in the machine's byte order: 0.5 s at 8000 Hz gives 4000 samples and
    // 8000 bytes, at amplitude 12000.
    const auto n = static_cast<qsizetype>(seconds * rate);
    QByteArray frames(n * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<qint16 *>(frames.data());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = static_cast<qint16>(12000 * std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return frames;
}

inline bool write_sine_wav(const QString &path, double frequency, double seconds)
{
    // Always uses sine_frames' default rate of 8000.
    const QByteArray frames = sine_frames(frequency, seconds);
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
        && f.write(capture::wav_header({}, static_cast<std::uint32_t>(frames.size())) + frames) > 0;
}

inline std::vector<double> samples_of(const QByteArray &frames16)
{
    // An odd trailing byte is dropped.
    std::vector<double> s(static_cast<size_t>(frames16.size() / 2));
    const auto *in = reinterpret_cast<const qint16 *>(frames16.constData());
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = in[i];
    return s;
}

// The strongest frequency between 100 and 2000 Hz (1 Hz steps, Goertzel) in
// one second of samples from the middle; 0 for silence.
inline double dominant_frequency(const std::vector<double> &samples, int rate = 8000)
{
    // Analyses at most rate samples from the centre: 20000 samples at 8000 Hz give n = 8000 and
    // from = 6000.
    const size_t n = std::min<size_t>(samples.size(), static_cast<size_t>(rate));
    const size_t from = (samples.size() - n) / 2;
    double best = 0, best_power = 0, energy = 0;
    for (size_t i = 0; i < n; ++i)
        energy += samples[from + i] * samples[from + i];
    // A mean power under 100 counts as silence, and an empty input also returns 0.
    if (n == 0 || energy / double(n) < 100.0)
        return 0;
    // Each candidate runs the Goertzel recurrence over the window and compares the squared
    // magnitude at the end; on a tie the lower frequency wins, since only a strictly larger power
    // replaces best.
    for (int f = 100; f <= 2000; ++f) {
        const double w = 2 * std::numbers::pi * f / rate, c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (size_t i = 0; i < n; ++i) {
            const double s0 = samples[from + i] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > best_power) {
            best_power = power;
            best = f;
        }
    }
    return best;
}

// Plays a tone into the null sink for as long as it lives.
class ToneFeeder
{
public:
    ToneFeeder(const QString &folder, double frequency, double seconds = 120)
    {
        // The file name holds only the frequency, so two feeders of one frequency in one folder
        // share a file. paplay inherits this process's environment, unlike SoundServer::feed_tone.
        const QString wav = folder + QStringLiteral("/feed-%1.wav").arg(frequency);
        write_sine_wav(wav, frequency, seconds);
        process_.start(QStringLiteral("paplay"), {QStringLiteral("--device=nullsink"), wav});
        process_.waitForStarted();
    }
    ~ToneFeeder()
    {
        process_.kill();
        process_.waitForFinished();
    }
    bool running() const { return process_.state() == QProcess::Running; }

private:
    QProcess process_;
};

class MemoryPanel : public capture::RecordingPanel
{
public:
    struct Button
    {
        bool enabled = true;
        bool visible = true;
    };
    MemoryPanel()
    {
        buttons[capture::RecordingButton::Pause].enabled = false;
        buttons[capture::RecordingButton::Resume].visible = false;
        buttons[capture::RecordingButton::StopAndSave].enabled = false;
        // operator[] inserts default entries, enabled and visible, so all six buttons are in the
        // map from the start.
        buttons[capture::RecordingButton::Record];
        buttons[capture::RecordingButton::Play];
        buttons[capture::RecordingButton::StopPlayback];
    }

    void set_panel_visible(bool v) override { panel_visible = v; }
    void set_button_enabled(capture::RecordingButton b, bool e) override { buttons[b].enabled = e; }
    void set_button_visible(capture::RecordingButton b, bool v) override { buttons[b].visible = v; }
    void set_elapsed_text(const QString &t) override { elapsed = t; }
    int slider_position() const override { return slider; }
    void set_slider_position(int p) override { slider = p; }
    void set_status_text(const QString &t) override
    {
        status = t;
        // statuses keeps every text in order, while status holds only the last.
        statuses << t;
    }
    void set_recording_path(const QString &p) override { recording_path = p; }

    bool panel_visible = false;
    QMap<capture::RecordingButton, Button> buttons;
    QString elapsed;
    int slider = 1;
    QString status;
    QStringList statuses;
    QString recording_path;
};

} // namespace audio_test
