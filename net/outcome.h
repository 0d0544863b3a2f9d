#pragma once

#include <QString>

namespace net {

// What an operation of this library did: success, or the reason it failed
// (for the log and standard error; the user sees the fixed texts).
struct Outcome
{
    bool ok = false;
    QString reason;

    static Outcome success() { return {true, QString()}; }
    static Outcome failure(const QString &why) { return {false, why}; }
    explicit operator bool() const { return ok; }
};

} // namespace net
