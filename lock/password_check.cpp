/*
 * Holds the lock's rules as plain functions, with no file or window: the flag test, how the stored
 * password is normalised, the byte comparison with the typed text, and the check of a new
 * password.
 */
#include "lock/password_check.h"

#include "platform/gbk.h"

namespace lock {

namespace {

bool is_blank(QChar c)
{
    // U+3000 is the full-width blank, A1 A1 in GBK.
    return c == u' ' || c == QChar(0x3000);
}

void remove_first(QString &text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    if (at >= 0)
        text.remove(at, 1);
}

} // namespace

bool is_locked(const QString &flag)
{
    return flag.startsWith(u'1');
}

QString normalise_stored_password(QString stored)
{
    // Only the first of each is removed: "a\r\nb\r\n" becomes "a\nb\r\n", then "ab\r\n". Trimming
    // leaves "\r\n" alone, since only the two blanks are trimmed.
    remove_first(stored, u'\r');
    remove_first(stored, u'\n');
    qsizetype begin = 0;
    qsizetype end = stored.size();
    while (begin < end && is_blank(stored[begin]))
        ++begin;
    while (end > begin && is_blank(stored[end - 1]))
        --end;
    return stored.mid(begin, end - begin);
}

bool password_matches(const QString &typed, const QString &stored)
{
    return gbk::encode_gb18030(typed) == gbk::encode_gb18030(normalise_stored_password(stored));
}

bool new_password_accepted(const QString &first, const QString &second)
{
    return !first.isEmpty() && first == second;
}

} // namespace lock
