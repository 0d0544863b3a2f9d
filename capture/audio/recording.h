#pragma once

#include <QByteArray>

#include <atomic>
#include <vector>

namespace capture {

// The captured audio in capture order, kept as a list of fixed-size chunks so
// that a long recording grows by its own size and is never copied whole.
// The capture thread appends while a device is open; the user-interface
// thread reads or clears it only after capture has stopped. byte_count() may
// be read at any time.
class Recording
{
public:
    explicit Recording(int block_align = 2) : block_align_(block_align) {}

    // Appends the whole frames of bytes (a trailing part frame is dropped).
    void append(const char *bytes, qsizetype size);
    void clear();
    void set_block_align(int block_align) { block_align_ = block_align; }

    qint64 byte_count() const { return bytes_.load(std::memory_order_relaxed); }
    qint64 frame_count() const { return byte_count() / block_align_; }
    const std::vector<QByteArray> &chunks() const { return chunks_; }

    static constexpr qsizetype chunk_size = 64 * 1024;

private:
    int block_align_;
    std::vector<QByteArray> chunks_;
    std::atomic<qint64> bytes_{0};
};

} // namespace capture
