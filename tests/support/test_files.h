#pragma once

#include "gbk.h"
#include "paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// File fixtures of the tests: whole files in and out, hand-written INI text
// as the program's files are (GBK, CR LF).
namespace test_files {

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

// A fresh, empty program folder for one test; the real one again afterwards.
struct ScopedProgramDir : QTemporaryDir
{
    ScopedProgramDir() { paths::set_program_dir(path()); }
    ~ScopedProgramDir() { paths::set_program_dir(QString()); }
};

} // namespace test_files
