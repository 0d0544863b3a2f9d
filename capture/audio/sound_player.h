#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace capture {

// Plays WAV files on the default output device in the background; several
// may sound at once. The sound server mixes and feeds them; the program only
// tops up each stream from memory when it asks.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SoundPlayer(QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Reads the whole file and starts it; returns at once. False (and nothing
    // plays) when the file is no PCM WAV file or no output device plays it.
    bool play(const QString &path, bool loop);
    void stop_all();
    int playing_count() const { return static_cast<int>(sounds_.size()); }

private:
    struct Sound;
    void finished(Sound *sound);

    std::vector<std::unique_ptr<Sound>> sounds_;
};

} // namespace capture
