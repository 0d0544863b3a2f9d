// How long storing a whole transcript takes: all 73 keys, each written as the
// composer writes it (read, update, write a temporary file, rename).
#include "platform/paths.h"
#include "transcript/memory_form.h"
#include "transcript/template_file.h"
#include "transcript/template_keys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace transcript;

namespace {

// Takes the list by value, so sorting leaves the caller's list unchanged, and returns the upper
// middle element: index 3 of 7 values, or the higher of the two middles for an even count; needs
// at least one value.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the disk charges for 73 replacements of a file of this size, without
// any INI work: with a flush per replacement (QSaveFile) and without.
double replace_73_times(const QString &path, const QByteArray &bytes, bool flush)
{
    QElapsedTimer timer;
    timer.start();
    // Both branches replace the whole file at path each pass: QSaveFile commits its own temporary
    // with a flush, the other writes path.tmp and renames it over path without one.
    for (int i = 0; i < 73; ++i) {
        if (flush) {
            QSaveFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.commit();
        } else {
            QFile file(path + QStringLiteral(".tmp"));
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(bytes);
            file.close();
            std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                                    QFile::encodeName(path).toStdString());
        }
    }
    // The elapsed nanoseconds for all 73 replacements divided by 1e6 give milliseconds, e.g.
    // 14,600,000 ns becomes 14.6 ms.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program directory's disk, or the one given as the first argument.
    QTemporaryDir home(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/bench-XXXXXX")
                                : QCoreApplication::applicationDirPath() + QStringLiteral("/bench-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot create a folder for the templates\n");
        return 1;
    }
    // Points the program directory at the temporary folder, so the templates written below land
    // there.
    paths::set_program_dir(home.path());

    // Every key in load order gets its own long Chinese text, numbered by its key, so every key
    // has a value to write.
    MemoryForm form;
    for (const template_keys::KeyField &kf : template_keys::load_order())
        form.set_text(kf.field, QStringLiteral("询问笔录内容%1，被询问人回答的一段较长的中文文字。").arg(kf.key));
    // The name fields as typed, so the file name stays a real one.
    form.set_text({Field::StartYear}, QStringLiteral("2012"));
    form.set_text({Field::StartMonth}, QStringLiteral("7"));
    form.set_text({Field::StartDay}, QStringLiteral("13"));
    form.set_text({Field::WorkUnit}, QStringLiteral("某某建筑公司"));
    form.set_text({Field::Name}, QStringLiteral("张三"));

    // With seven rounds the median is index rounds / 2 = 3, the fourth of the seven sorted times.
    constexpr int rounds = 7;
    QList<double> new_file, existing_file;
    for (int r = 0; r < rounds; ++r) {
        // Removing the template first makes the first write of each round create the file, and the
        // second write then rewrites it in place.
        QFile::remove(template_path(form));
        QElapsedTimer timer;
        timer.start();
        // A failed first write ends the benchmark with status 1 before any figure is printed.
        if (!write_template(form)) {
            std::fprintf(stderr, "template write failed\n");
            return 1;
        }
        new_file << timer.nsecsElapsed() / 1e6;

        timer.restart();
        write_template(form);
        existing_file << timer.nsecsElapsed() / 1e6;
    }
    // Sorted in place, so front, middle and back give the minimum, median and maximum.
    std::sort(new_file.begin(), new_file.end());
    std::sort(existing_file.begin(), existing_file.end());

    std::printf("template write, 73 keys in one locked rewrite with fsync, folder %s\n", qPrintable(home.path()));
    std::printf("  new template:      median %8.2f ms  (min %.2f, max %.2f)\n", new_file[rounds / 2], new_file.front(),
                new_file.back());
    std::printf("  existing template: median %8.2f ms  (min %.2f, max %.2f)\n", existing_file[rounds / 2],
                existing_file.front(), existing_file.back());
    // The existing-template median divided by the key count, e.g. 36.5 ms over 73 keys is 0.5 ms
    // per key.
    std::printf("  per key:           median %8.3f ms\n", existing_file[rounds / 2] / 73);

    // Reads back the template just written, so the reference replacements use a file of exactly
    // its size and bytes.
    QFile written(template_path(form));
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    const QString scratch = home.filePath(QStringLiteral("scratch.ini"));
    QList<double> flushed, renamed;
    // Flushed and rename-only runs alternate within each round, so both meet the same disk load.
    for (int r = 0; r < rounds; ++r) {
        flushed << replace_73_times(scratch, bytes, true);
        renamed << replace_73_times(scratch, bytes, false);
    }
    std::printf("reference, 73 replacements of the %lld-byte file:\n", static_cast<long long>(bytes.size()));
    std::printf("  flush + rename (QSaveFile): median %8.2f ms\n", median(flushed));
    std::printf("  rename only:                median %8.2f ms\n", median(renamed));
    return 0;
}
