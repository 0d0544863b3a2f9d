#pragma once

#include "platform/gbk.h"
#include "platform/paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// File fixtures of the tests: whole files in and out, hand-written INI text
// as the program's files are (GBK, CR LF).
namespace test_support {

inline QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// text with "\n" line ends, written as GBK with CR LF.
inline bool write_ini(const QString &path, QString text)
{
    return write(path, gbk::encode(text.replace(u'\n', QStringLiteral("\r\n"))));
}

// Set.ini in folder (the program folder of the test), as write_ini writes it.
inline bool write_set_ini(const QString &folder, const QString &text)
{
    return write_ini(folder + QStringLiteral("/Set.ini"), text);
}

// A fresh, empty program folder for one test; the real one again afterwards.
struct ScopedProgramDir : QTemporaryDir
{
    ScopedProgramDir() { paths::set_program_dir(path()); }
    ~ScopedProgramDir() { paths::set_program_dir(QString()); }
    ScopedProgramDir(const ScopedProgramDir &) = delete;
    ScopedProgramDir &operator=(const ScopedProgramDir &) = delete;
};

} // namespace test_support

// The name these helpers had first.
namespace test_files = test_support;
