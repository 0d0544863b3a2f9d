#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace capture {

class Recording;

// PCM layout of a recording: the program always records 1 / 8000 / 16.
struct WavFormat
{
    int channels = 1;
    int sample_rate = 8000;
    int bits = 16;
    // For playback: 1 = integer PCM, 3 = IEEE float.
    int encoding = 1;

    int block_align() const { return channels * bits / 8; }
    int bytes_per_second() const { return channels * bits * sample_rate / 8; }
    friend bool operator==(const WavFormat &, const WavFormat &) = default;
};

// The 44-byte header: RIFF, "WAVEfmt ", a 16-byte format chunk, "data".
QByteArray wav_header(const WavFormat &format, std::uint32_t data_length);

struct WavData
{
    WavFormat format;
    QByteArray frames; // the data chunk, cut to whole frames
};

// A RIFF/WAVE file with a "fmt " and a "data" chunk in either order, at
// least 36 bytes long. Anything else gives nothing.
std::optional<WavData> parse_wav(const QByteArray &file);

// True for the plain 44-byte header this program writes: RIFF/WAVE, a
// 16-byte integer-PCM format chunk (1 or 2 channels, 8 or 16 bits, the
// lengths agreeing with each other) and the data chunk right after it.
bool is_plain_pcm_header(const QByteArray &header);

// Writes header and frames through the safe writer (a temporary file beside
// path, flushed to disk, renamed over path), so a failed save never leaves a
// half file where a good one was. A link, a 0444 file or a device at path is
// refused.
Status write_wav(const QString &path, const WavFormat &format, const Recording &recording);

} // namespace capture
