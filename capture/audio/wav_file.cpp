#include "capture/audio/wav_file.h"

#include "capture/audio/recording.h"

#include <QSaveFile>
#include <QtEndian>

#include <unistd.h>

namespace capture {
namespace {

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
    put_u32(h, data_length + 36);
    h.append("WAVEfmt ", 8);
    put_u32(h, 16);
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
        at = body + length + (length & 1);
    }
    if (!format || !have_data || format->channels < 1 || format->sample_rate < 1 || format->block_align() < 1)
        return std::nullopt;
    data.truncate(data.size() - data.size() % format->block_align());
    return WavData{*format, data};
}

SaveResult write_wav(const QString &path, const WavFormat &format, const Recording &recording)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    const qint64 data_length = recording.byte_count();
    if (data_length > 0xFFFFFFFFLL - 36) {
        file.cancelWriting();
        return {false, QStringLiteral("recording too long for a WAV file")};
    }
    bool ok = file.write(wav_header(format, static_cast<std::uint32_t>(data_length))) == 44;
    for (const QByteArray &chunk : recording.chunks()) {
        if (!ok)
            break;
        ok = file.write(chunk) == chunk.size();
    }
    if (!ok) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, reason};
    }
    // On disk before the name points at it: "saved" must survive a power cut.
    if (!file.flush() || ::fdatasync(file.handle()) != 0) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace capture
