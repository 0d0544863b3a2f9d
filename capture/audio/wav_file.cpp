/*
 * Builds and reads the RIFF/WAVE container for PCM audio and saves a recording as a WAV file.
 * wav_header writes the fixed 44-byte header, and write_wav puts it in front of the recording's
 * chunks through the safe writer. parse_wav walks the chunks of a WAV file for playback.
 * is_plain_pcm_header checks that a header has exactly the layout wav_header produces. The helpers
 * read and write little-endian integers at byte offsets.
 */
#include "capture/audio/wav_file.h"

#include "capture/audio/recording.h"

#include "platform/safe_file.h"

#include <QtEndian>

namespace capture {
namespace {

// Appends v as four little-endian bytes, the byte order RIFF uses for every number.
void put_u32(QByteArray &out, std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put_u16(QByteArray &out, std::uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// No bounds check: callers first make sure that at + 4 bytes exist.
std::uint32_t u32_at(const QByteArray &in, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(in.constData() + at);
}

std::uint16_t u16_at(const QByteArray &in, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(in.constData() + at);
}

} // namespace

QByteArray wav_header(const WavFormat &format, std::uint32_t data_length)
{
    QByteArray h;
    h.reserve(44);
    h.append("RIFF", 4);
    // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of the format chunk and
    // 8 of the data chunk's header, so data_length + 36.
    put_u32(h, data_length + 36);
    h.append("WAVEfmt ", 8);
    put_u32(h, 16);
    // Format tag 1 is integer PCM. For 1 channel at 8000 Hz and 16 bits, the next fields are 1,
    // 8000, 16000 bytes per second, block align 2 and 16.
    put_u16(h, 1);
    put_u16(h, static_cast<std::uint16_t>(format.channels));
    put_u32(h, static_cast<std::uint32_t>(format.sample_rate));
    put_u32(h, static_cast<std::uint32_t>(format.bytes_per_second()));
    put_u16(h, static_cast<std::uint16_t>(format.block_align()));
    put_u16(h, static_cast<std::uint16_t>(format.bits));
    h.append("data", 4);
    put_u32(h, data_length);
    return h;
}

std::optional<WavData> parse_wav(const QByteArray &file)
{
    if (file.size() < 36 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<WavFormat> format;
    QByteArray data;
    bool have_data = false;
    qsizetype at = 12;
    // Each chunk is an id, a 32-bit length and the body. A length running past the end is cut to
    // what the file holds, and a later fmt or data chunk replaces an earlier one.
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype length = u32_at(file, at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = std::min(length, file.size() - body);
        if (id == "fmt " && available >= 16) {
            WavFormat f;
            f.encoding = u16_at(file, body);
            f.channels = u16_at(file, body + 2);
            f.sample_rate = static_cast<int>(u32_at(file, body + 4));
            f.bits = u16_at(file, body + 14);
            if (f.encoding == 0xFFFE && available >= 26) // WAVE_FORMAT_EXTENSIBLE: sub-format
                f.encoding = u16_at(file, body + 24);
            format = f;
        } else if (id == "data") {
            data = file.mid(body, available);
            have_data = true;
        }
        // Bodies of odd length carry a pad byte: a 17-byte chunk at 12 puts the next one at 12 + 8
        // + 17 + 1 = 38.
        at = body + length + (length & 1);
    }
    if (!format || !have_data || format->channels < 1 || format->sample_rate < 1 || format->block_align() < 1)
        return std::nullopt;
    // A partial last frame is dropped: with 2 channels of 16 bits (block align 4), 10 bytes become
    // 8.
    data.truncate(data.size() - data.size() % format->block_align());
    return WavData{*format, data};
}

bool is_plain_pcm_header(const QByteArray &h)
{
    // Byte 16 is the format chunk's length, 20 the format tag, 22 channels, 24 the rate, 28 bytes
    // per second, 32 block align, 34 bits; the data chunk must begin at 36.
    if (h.size() < 44 || !h.startsWith("RIFF") || h.mid(8, 8) != "WAVEfmt " || u32_at(h, 16) != 16 || u16_at(h, 20) != 1
        || h.mid(36, 4) != "data")
        return false;
    const int channels = u16_at(h, 22);
    const auto rate = u32_at(h, 24);
    const int bits = u16_at(h, 34);
    const int align = channels * bits / 8;
    // Stereo at 44100 Hz and 16 bits passes only with block align 4 and 176400 bytes per second.
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= 1000 && rate <= 192000
        && u16_at(h, 32) == align && u32_at(h, 28) == rate * static_cast<std::uint32_t>(align);
}

Status write_wav(const QString &path, const WavFormat &format, const Recording &recording)
{
    const qint64 data_length = recording.byte_count();
    // The RIFF size field holds data + 36 and must fit in 32 bits.
    if (data_length > 0xFFFFFFFFLL - 36)
        return Failure(QStringLiteral("recording too long for a WAV file"), ErrorKind::TooLarge);
    safe_file::Writer file;
    if (Status s = file.open(path); !s)
        return s;
    if (Status s = file.append(wav_header(format, static_cast<std::uint32_t>(data_length))); !s)
        return s;
    for (const QByteArray &chunk : recording.chunks()) {
        if (Status s = file.append(chunk); !s)
            return s;
    }
    // On disk before the name points at it: "saved" must survive a power cut.
    return file.commit();
}

} // namespace capture
