/*
 * Plays WAV files through the default output device, any number at a time. play reads the whole
 * file into memory, serves it from a QBuffer and keeps a Sound with its own QAudioSink in sounds_.
 * When a sink goes idle, finished is posted; it restarts a looping sound from the start or stops
 * and removes a finished one. stop_all stops every sink and drops them all.
 */
#include "capture/audio/sound_player.h"

#include "capture/audio/audio_log.h"
#include "capture/audio/sound_server_teardown.h"
#include "capture/audio/wav_file.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>

#include <algorithm>

namespace capture {
namespace {

// Maps WAV integer PCM (encoding 1) at 8, 16 or 32 bits and float (encoding 3) at 32 bits;
// anything else yields nullopt, and play then refuses the file.
std::optional<QAudioFormat> qt_format(const WavFormat &f)
{
    QAudioFormat q;
    q.setChannelCount(f.channels);
    q.setSampleRate(f.sample_rate);
    if (f.encoding == 1 && f.bits == 8)
        q.setSampleFormat(QAudioFormat::UInt8);
    else if (f.encoding == 1 && f.bits == 16)
        q.setSampleFormat(QAudioFormat::Int16);
    else if (f.encoding == 1 && f.bits == 32)
        q.setSampleFormat(QAudioFormat::Int32);
    else if (f.encoding == 3 && f.bits == 32)
        q.setSampleFormat(QAudioFormat::Float);
    else
        return std::nullopt;
    return q;
}

} // namespace

struct SoundPlayer::Sound
{
    // Members are destroyed in reverse order, so the sink goes before the buffer and the buffer
    // before the bytes it reads.
    QByteArray frames;
    QBuffer buffer;
    std::unique_ptr<QAudioSink> sink;
    bool loop = false;
};

SoundPlayer::SoundPlayer(QObject *parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer()
{
    stop_all();
}

bool SoundPlayer::play(const QString &path, bool loop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcAudio) << "cannot play" << path << file.errorString();
        return false;
    }
    // A file that does not parse as WAV leaves wav empty, and the format check below rejects it.
    std::optional<WavData> wav = parse_wav(file.readAll());
    const std::optional<QAudioFormat> format = wav ? qt_format(wav->format) : std::nullopt;
    if (!format) {
        qCInfo(lcAudio) << "not a PCM WAV file:" << path;
        return false;
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(*format)) {
        qCInfo(lcAudio) << "no output device plays" << path;
        return false;
    }

    auto sound = std::make_unique<Sound>();
    sound->frames = std::move(wav->frames);
    sound->buffer.setData(sound->frames);
    sound->buffer.open(QIODevice::ReadOnly);
    sound->loop = loop;
    sound->sink = std::make_unique<QAudioSink>(device, *format);
    Sound *raw = sound.get();
    // finished is queued rather than called here, so the Sound is never erased, and its sink
    // destroyed, inside the sink's own stateChanged signal.
    connect(raw->sink.get(), &QAudioSink::stateChanged, this, [this, raw](QAudio::State state) {
        if (state == QAudio::IdleState) // played to the end
            QMetaObject::invokeMethod(
                this, [this, raw] { finished(raw); }, Qt::QueuedConnection);
    });
    raw->sink->start(&raw->buffer);
    skip_sound_server_teardown_at_exit();
    // On a start error the Sound was never added to sounds_ and is destroyed on return.
    if (raw->sink->error() != QAudio::NoError) {
        qCInfo(lcAudio) << "output device did not start for" << path << raw->sink->error();
        return false;
    }
    sounds_.push_back(std::move(sound));
    return true;
}

void SoundPlayer::finished(Sound *sound)
{
    // A finished call queued for a sound that stop_all already dropped finds nothing and returns.
    const auto it = std::find_if(sounds_.begin(), sounds_.end(), [sound](const auto &s) { return s.get() == sound; });
    if (it == sounds_.end())
        return;
    // A looping sound is rewound and its sink restarted, so it stays in sounds_ until stop_all.
    if (sound->loop) {
        sound->buffer.seek(0);
        sound->sink->start(&sound->buffer);
        return;
    }
    sound->sink->stop();
    sounds_.erase(it);
}

void SoundPlayer::stop_all()
{
    for (const auto &sound : sounds_)
        sound->sink->stop();
    sounds_.clear();
}

} // namespace capture
