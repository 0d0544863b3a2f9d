#pragma once

#include <QString>

// The rules of the start-up lock, without any window or file.
namespace lock {

// The lock flag counts only by its first character: "1", "10", "1x" lock;
// "", "0", " 1" do not.
bool is_locked(const QString &flag);

// The stored password as the login compares it: the first CR and then the
// first LF removed, then ASCII and full-width blanks trimmed at both ends.
QString normalise_stored_password(QString stored);

// The typed text against the normalised stored copy, byte for byte in
// GB18030 (GBK for every GBK character); the typed text itself is not
// normalised. Outside GBK ("😀") every character counts as itself, where
// GBK would make "?" of it and let any such character match.
bool password_matches(const QString &typed, const QString &stored);

// A new password is taken when both entries hold the same, non-empty text.
bool new_password_accepted(const QString &first, const QString &second);

} // namespace lock
