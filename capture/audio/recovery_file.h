#pragma once

#include "capture/audio/wav_file.h"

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

    // Creates the file with an empty recording's header.
    bool open(const WavFormat &format, const QDateTime &start);
    bool is_open() const { return fd_ >= 0; }
    QString path() const { return path_; }

    void append(const char *bytes, qsizetype size);
    // Header up to date and everything on disk.
    void sync();
    // The recording was saved or is being thrown away.
    void remove();
    // Synced and left for the next start of the program.
    void close();

    static QString folder();

private:
    int fd_ = -1;
    QString path_;
    WavFormat format_;
    qint64 data_bytes_ = 0;
    qint64 unsynced_bytes_ = 0;
};

struct RecoveryResult
{
    QStringList recovered; // paths in BL
    QStringList failures;  // reasons, one per file that could not be moved
};

// At program start: every recovery file that no running program holds is
// given a valid header and moved into BL as 未保存录音-<start time>.wav, and
// listed in the evidence list.
RecoveryResult recover_unsaved_recordings();

} // namespace capture
