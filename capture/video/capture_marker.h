#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace capture {

// While a capture runs, a hidden marker beside its file says so
// ("BL/.<file name>.capturing"), locked by the program that captures. The
// marker goes once the file is finished and listed in the evidence list; one
// still there, unlocked, at the next start belongs to a capture that was cut
// short (a crash, kill -9, a power cut, or a disk that filled up).
class CaptureMarker
{
public:
    CaptureMarker() = default;
    ~CaptureMarker(); // lets go of the lock, the marker stays
    CaptureMarker(const CaptureMarker &) = delete;
    CaptureMarker &operator=(const CaptureMarker &) = delete;

    Status place(const QString &capture_path);
    // The capture is finished and listed.
    void remove();

    static QString marker_path(const QString &capture_path);

private:
    int fd_ = -1;
    QString path_;
};

struct CutCaptures
{
    QStringList listed;   // cut captures, now with their line in the evidence list
    QStringList copies;   // copies with a rebuilt index, beside them and listed
    QStringList failures; // what could not be done, one line each
    bool empty() const { return listed.isEmpty() && failures.isEmpty(); }
};

// At start: lists every capture that a marker in BL names and no running
// capture holds, makes a copy of it with a rebuilt index ("<name>-重建索引.avi",
// the cut file stays as it is) and removes the marker once the file is listed.
// The copy is made by remux (remux_copy when none is given).
using Remux = std::function<Result<QString>(const QString &cut)>;
CutCaptures recover_cut_captures(const Remux &remux);
CutCaptures recover_cut_captures();

// The copy with a rebuilt index: every packet of `cut` remuxed into a new
// file beside it. Returns the copy's path.
Result<QString> remux_copy(const QString &cut);

} // namespace capture
