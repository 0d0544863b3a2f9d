/*
 * Stores appended audio in 64 KiB chunks, filling the last chunk before starting a new one, and
 * keeps an atomic byte count that any thread may read.
 */
#include "capture/audio/recording.h"

#include <algorithm>

namespace capture {

void Recording::append(const char *bytes, qsizetype size)
{
    // Only whole frames are stored: with a block alignment of 4, a 10-byte piece becomes 8 bytes.
    size -= size % block_align_;
    qsizetype done = 0;
    while (done < size) {
        if (chunks_.empty() || chunks_.back().size() == chunk_size) {
            chunks_.emplace_back();
            chunks_.back().reserve(chunk_size);
        }
        QByteArray &last = chunks_.back();
        const qsizetype n = std::min(size - done, chunk_size - last.size());
        last.append(bytes + done, n);
        done += n;
    }
    bytes_.fetch_add(size, std::memory_order_relaxed);
}

void Recording::clear()
{
    chunks_.clear();
    bytes_.store(0, std::memory_order_relaxed);
}

} // namespace capture
