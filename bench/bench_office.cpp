// Saving a fully filled transcript as .doc: from the start of composing to
// the .doc on disk (no fixed waits), against a bare soffice conversion of the
// same flat ODT.
//
//   bench_office [runs] [keep-dir]
//
// Prints the median of warm runs of each, their ratio, the parts of a save,
// and the first conversion with a fresh LibreOffice profile.

#include "office/flat_odt.h"
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "transcript/document_composer.h"
#include "transcript/memory_form.h"
#include "transcript/template_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

using namespace office;
using namespace transcript;

namespace {

// The composer on a fully filled form (every particular, all 24 slots), with
// the sample Set.ini's footers, template writes included.
void compose(WordProcessorLink &link, MemoryForm &form)
{
    compose_transcript(form, link);
}

QString profile_url(const QString &dir)
{
    return QUrl::fromLocalFile(dir).toString(QUrl::FullyEncoded);
}

// The conversion as one would type it, with the same private profile.
bool bare_convert(const QString &soffice, const QString &profile_dir, const QString &fodt, const QString &out_dir)
{
    QProcess p;
    p.start(soffice,
            {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
             QStringLiteral("-env:UserInstallation=") + profile_url(profile_dir), QStringLiteral("--convert-to"),
             QStringLiteral("doc:MS Word 97"), QStringLiteral("--outdir"), out_dir, fodt});
    return p.waitForFinished(120000) && p.exitCode() == 0 && QFile::exists(out_dir + QStringLiteral("/transcript.doc"));
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const QString soffice = WordProcessorLink::locate();
    if (soffice.isEmpty()) {
        std::printf("LibreOffice not found\n");
        return 1;
    }
    QTemporaryDir tmp;
    paths::set_program_dir(tmp.path());
    QFile::copy(QStringLiteral(SCRIVEL_SOURCE_DIR "/resources/Set.ini"), paths::set_ini());
    MemoryForm form;
    load_template(form, QStringLiteral(SCRIVEL_SOURCE_DIR "/tests/data/full_transcript.ini"));
    const QString doc = tmp.filePath(QStringLiteral("transcript.doc"));
    const QString link_profile = paths::cache_dir() + QStringLiteral("/lo-profile");

    // The same flat ODT for the bare conversion.
    WordProcessorLink probe;
    compose(probe, form);
    TypedRun end;
    end.font_size = 14;
    end.alignment = Alignment::Left;
    end.underline = true;
    QElapsedTimer t;
    t.start();
    const QByteArray fodt_bytes = flat_odt(probe.typed(), end);
    const double fodt_ms = t.nsecsElapsed() / 1e6;
    const QString fodt = tmp.filePath(QStringLiteral("transcript.fodt"));
    {
        QFile f(fodt);
        if (!f.open(QIODevice::WriteOnly) || f.write(fodt_bytes) != fodt_bytes.size())
            return 1;
    }

    // First conversion on a fresh profile (a new user, or a cleared cache).
    const QString fresh = tmp.filePath(QStringLiteral("fresh-profile"));
    t.restart();
    const bool fresh_ok = bare_convert(soffice, fresh, fodt, tmp.filePath(QStringLiteral("fresh-out")));
    const double fresh_ms = t.elapsed();

    QList<double> save_ms, bare_ms, compose_ms;
    for (int i = 0; i <= runs; ++i) { // run 0 warms both up and is not counted
        QFile::remove(doc);
        t.restart();
        WordProcessorLink link;
        compose(link, form);
        const double typed = t.nsecsElapsed() / 1e6;
        const bool saved = link.save_document_as(doc);
        const double s = t.nsecsElapsed() / 1e6;
        link.close_document();

        const QString out = tmp.filePath(QStringLiteral("bare-out"));
        QDir(out).removeRecursively();
        t.restart();
        const bool bare = bare_convert(soffice, link_profile, fodt, out);
        const double b = t.nsecsElapsed() / 1e6;
        if (!saved || !bare) {
            std::printf("run %d failed: save %d, bare %d\n", i, saved, bare);
            return 1;
        }
        if (i == 0)
            continue;
        save_ms << s;
        bare_ms << b;
        compose_ms << typed;
    }

    const double save = median(save_ms), bare = median(bare_ms);
    std::printf("transcript: %lld typed runs, flat ODT %lld bytes, .doc %lld bytes\n",
                static_cast<long long>(probe.typed().size()), static_cast<long long>(fodt_bytes.size()),
                static_cast<long long>(QFileInfo(doc).size()));
    std::printf("fresh-profile first conversion: %.0f ms%s\n", fresh_ms, fresh_ok ? "" : " (FAILED)");
    std::printf("save_document_as (compose + save), median of %d: %.0f ms\n", runs, save);
    std::printf("  of which composing the runs: %.2f ms, flat ODT: %.2f ms\n", median(compose_ms), fodt_ms);
    std::printf("bare soffice --convert-to doc, median of %d: %.0f ms\n", runs, bare);
    std::printf("ratio save / bare: %.2f\n", bare > 0 ? save / bare : 0.0);

    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        QFile::remove(keep + QStringLiteral("/transcript.doc"));
        QFile::remove(keep + QStringLiteral("/transcript.fodt"));
        QFile::copy(doc, keep + QStringLiteral("/transcript.doc"));
        QFile::copy(fodt, keep + QStringLiteral("/transcript.fodt"));
    }
    return 0;
}
