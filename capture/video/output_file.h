#pragma once

#include "platform/result.h"

#include <QString>

struct AVIOContext;

namespace capture {

// A capture file: always a new file, created exclusively and never through
// a link, written by FFmpeg through an AVIOContext over its descriptor. A
// capture is evidence, so an existing file of the wanted name is never
// replaced; the new one is numbered instead ("…30秒-2.avi").
class OutputFile
{
public:
    OutputFile() = default;
    ~OutputFile(); // closes without removing
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates `wanted`, or "<stem>-2.<suffix>", "-3", … when taken.
    Status create(const QString &wanted);

    AVIOContext *io() const { return io_; }
    const QString &path() const { return path_; }

    // Drops whatever lies past `size` (a frame the disk had no room for).
    void cut_to(qint64 size);
    // Flushes FFmpeg's buffer and the file to the disk, then closes it.
    Status close();
    // For a file that never got a frame: closed and removed.
    void discard();

    // The name `wanted` gets when `number` files of that name exist already.
    static QString numbered(const QString &wanted, int number);

private:
    static int write_packet(void *opaque, uint8_t *data, int size);
    static int64_t seek(void *opaque, int64_t offset, int whence);

    int fd_ = -1;
    AVIOContext *io_ = nullptr;
    QString path_;
};

} // namespace capture
