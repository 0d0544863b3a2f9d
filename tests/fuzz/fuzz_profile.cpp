// libFuzzer target for the profile reader and writer: any bytes as an INI
// file must parse without a crash or hang, and a written key must read back.
#include "platform/profile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const profile::Reader reader = profile::Reader::from_bytes(bytes);
    for (const char *section : {"set", "wenti1", "fenye", "a"}) {
        for (const char *key : {"num1", "wenti1", "hang1", "k"}) {
            if (reader.value(QString::fromLatin1(section), QString::fromLatin1(key)).toUtf8().size()
                > 4 * profile::max_value_bytes)
                std::abort();
        }
    }

    static QTemporaryDir dir(QStringLiteral("/dev/shm/fuzz-profile-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    const QString value = QStringLiteral("值 value");
    if (profile::write_string(path, QStringLiteral("set"), QStringLiteral("num10"), value)
        && profile::read_string(path, QStringLiteral("set"), QStringLiteral("num10")) != value)
        std::abort();
    return 0;
}
