#pragma once

#include "capture/audio/wav_file.h"
#include "platform/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace capture {

// A copy of the recording in progress on disk, so that a crash or power cut
// does not lose it: cache folder/recovery/recording-<start>-<pid>.wav. The
// header is made valid and the data flushed to disk every two seconds of
// audio and whenever capture pauses or stops. The file is locked while a
// program holds it, so a second running copy of the program leaves it alone.
class RecoveryFile
{
public:
    RecoveryFile() = default;
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile &) = delete;
    RecoveryFile &operator=(const RecoveryFile &) = delete;

    // Creates the file (never through a link, never over another file) with
    // an empty recording's header. On failure nothing is open and the
    // recording goes on without a copy on disk.
    Status open(const WavFormat &format, const QDateTime &start);
    bool is_open() const { return fd_ >= 0; }
    QString path() const { return path_; }

    // The first failure (a full disk) is returned; the copy on disk then
    // stops where it was and later calls do nothing but fail.
    Status append(const char *bytes, qsizetype size);
    // Header up to date and everything on disk.
    Status sync();
    // The recording was saved or is being thrown away.
    void remove();
    // Synced and left for the next start of the program.
    void close();

    static QString folder();
    // Beside folder(): what was found there and is no recording of ours.
    static QString damaged_folder();

private:
    int fd_ = -1;
    QString path_;
    WavFormat format_;
    qint64 data_bytes_ = 0;
    qint64 unsynced_bytes_ = 0;
    bool broken_ = false;
};

struct RecoveryResult
{
    QStringList recovered; // paths in BL
    QStringList damaged;   // paths in the damaged folder
    QStringList failures;  // reasons, one per file that could not be moved
};

// At program start: every recovery file that no running program holds is
// given a valid header and moved into BL as 未保存录音-<start time>.wav, and
// listed in the evidence list. Only regular files that start with the plain
// PCM header this program writes are taken; anything else under a recovery
// name (a link, a pipe, a folder, other bytes) is moved, as it is, into the
// damaged folder. Nothing is followed through a link.
RecoveryResult recover_unsaved_recordings();

} // namespace capture
