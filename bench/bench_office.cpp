// The save's conversion of a fully filled transcript to .doc, cold (a
// LibreOffice started for it, as without the warm office) and warm (through
// the scrivel-office helper), against a bare cold soffice conversion of the
// same flat ODT, run in turn so that the machine's load falls on all alike.
//
//   bench_office [runs]
//
// Prints medians and ranges, the ratios to the bare conversion, the warm
// helper's start-up, its first save and its resident memory.

#include "office/flat_odt.h"
#include "office/warm_office.h"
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
#include <memory>

using namespace office;
using namespace transcript;

namespace {

QString profile_url(const QString &dir)
{
    return QUrl::fromLocalFile(dir).toString(QUrl::FullyEncoded);
}

// The conversion as one would type it, on a profile kept between runs.
bool bare_convert(const QString &soffice, const QString &profile_dir, const QString &fodt, const QString &out_dir,
                  const QString &target)
{
    QDir(out_dir).removeRecursively();
    QProcess p;
    p.start(soffice,
            {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
             QStringLiteral("-env:UserInstallation=") + profile_url(profile_dir), QStringLiteral("--convert-to"),
             target, QStringLiteral("--outdir"), out_dir, fodt});
    return p.waitForFinished(120000) && p.exitCode() == 0 && !QDir(out_dir).isEmpty();
}

struct Figures
{
    QList<double> ms;
    double median() const
    {
        QList<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v[v.size() / 2];
    }
    QString line() const
    {
        if (ms.isEmpty())
            return QStringLiteral("-");
        return QStringLiteral("%1 ms (%2–%3)")
            .arg(median(), 0, 'f', 0)
            .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 0)
            .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 0);
    }
};

// Ratios of pairs taken in the same round.
QString ratio_line(const Figures &a, const Figures &b)
{
    Figures r;
    for (qsizetype i = 0; i < std::min(a.ms.size(), b.ms.size()); ++i)
        r.ms << a.ms[i] / b.ms[i];
    std::sort(r.ms.begin(), r.ms.end());
    return QStringLiteral("%1 (%2–%3)")
        .arg(r.median(), 0, 'f', 3)
        .arg(r.ms.first(), 0, 'f', 3)
        .arg(r.ms.last(), 0, 'f', 3);
}

long resident_kb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Composes the transcript and saves it as path; the time of the save alone.
double save(MemoryForm &form, const QString &path, bool &ok, const QString &ext = QStringLiteral("doc"))
{
    QFile::remove(path);
    WordProcessorLink link;
    compose_transcript(form, link);
    QElapsedTimer t;
    t.start();
    ok = ext == QLatin1String("doc") ? link.save_document_as(path) : link.export_document(path);
    const double ms = t.nsecsElapsed() / 1e6;
    link.close_document();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    const QString soffice = WordProcessorLink::locate();
    if (soffice.isEmpty()) {
        std::printf("LibreOffice not found\n");
        return 1;
    }
    const QString helper = QStringLiteral(SCRIVEL_BINARY_DIR "/app/scrivel-office");
    QTemporaryDir tmp;
    paths::set_program_dir(tmp.path());
    QFile::copy(QStringLiteral(SCRIVEL_SOURCE_DIR "/resources/Set.ini"), paths::set_ini());
    MemoryForm form;
    load_template(form, QStringLiteral(SCRIVEL_SOURCE_DIR "/tests/data/full_transcript.ini"));
    const QString doc = tmp.filePath(QStringLiteral("transcript.doc"));

    // The same flat ODT for the bare conversion.
    WordProcessorLink probe;
    compose_transcript(form, probe);
    TypedRun end;
    end.font_size = 14;
    end.alignment = Alignment::Left;
    end.underline = true;
    const QByteArray fodt_bytes = flat_odt(probe.typed(), end);
    const QString fodt = tmp.filePath(QStringLiteral("transcript.fodt"));
    {
        QFile f(fodt);
        if (!f.open(QIODevice::WriteOnly) || f.write(fodt_bytes) != fodt_bytes.size())
            return 1;
    }
    const QString bare_profile = tmp.filePath(QStringLiteral("bare-profile"));
    const QString bare_out = tmp.filePath(QStringLiteral("bare-out"));
    bool ok = bare_convert(soffice, bare_profile, fodt, bare_out, QStringLiteral("doc:MS Word 97"));

    // The warm office as the program starts it; its first save follows once
    // it is ready (an officer takes longer to fill the form).
    QElapsedTimer t;
    t.start();
    auto warm = std::make_unique<WarmOffice>(helper);
    if (const Status started = warm->start(); !started) {
        std::printf("warm office did not start: %s\n", qPrintable(started.reason()));
        return 1;
    }
    const bool ready = warm->wait_ready(120000);
    const double ready_ms = t.elapsed();
    bool warm_ok = true;
    const double first_warm = save(form, doc, warm_ok);
    ok = ok && ready && warm_ok && warm->conversions() == 1;

    Figures bare, cold, first, hot, bare_pdf, hot_pdf;
    first.ms << first_warm;
    for (int i = 0; i < runs && ok; ++i) {
        bool step = true;
        bool saved = true;
        t.restart();
        step = bare_convert(soffice, bare_profile, fodt, bare_out, QStringLiteral("doc:MS Word 97"));
        bare.ms << t.nsecsElapsed() / 1e6;
        hot.ms << save(form, doc, saved);
        step = step && saved;
        t.restart();
        step = step && bare_convert(soffice, bare_profile, fodt, bare_out, QStringLiteral("pdf:writer_pdf_Export"));
        bare_pdf.ms << t.nsecsElapsed() / 1e6;
        hot_pdf.ms << save(form, tmp.filePath(QStringLiteral("transcript.pdf")), saved, QStringLiteral("pdf"));
        step = step && saved;
        // Cold: the same save with no warm office in the program; then a new
        // warm office and its first save.
        warm.reset();
        cold.ms << save(form, doc, saved);
        step = step && saved;
        warm = std::make_unique<WarmOffice>(helper);
        step = step && warm->start() && warm->wait_ready(120000);
        if (i + 1 < runs) {
            const int before = warm->conversions();
            first.ms << save(form, doc, saved);
            step = step && saved && warm->conversions() == before + 1;
        }
        ok = step;
    }
    if (!ok) {
        std::printf("a conversion failed\n");
        return 1;
    }
    const long rss = resident_kb(warm->pid());

    std::printf("transcript: %lld typed runs, flat ODT %lld bytes; %d rounds, each figure median (range)\n",
                static_cast<long long>(probe.typed().size()), static_cast<long long>(fodt_bytes.size()), runs);
    std::printf("bare cold soffice --convert-to doc:  %s\n", qPrintable(bare.line()));
    std::printf("save, cold (no warm office):         %s  ratio to bare %s\n", qPrintable(cold.line()),
                qPrintable(ratio_line(cold, bare)));
    std::printf("warm office ready after start:       %.0f ms\n", ready_ms);
    std::printf("save, warm, first after ready:       %s  ratio to bare %s\n", qPrintable(first.line()),
                qPrintable(ratio_line(first, bare)));
    std::printf("save, warm, second on:               %s  ratio to bare %s\n", qPrintable(hot.line()),
                qPrintable(ratio_line(hot, bare)));
    std::printf("bare cold soffice --convert-to pdf:  %s\n", qPrintable(bare_pdf.line()));
    std::printf("export .pdf, warm:                   %s  ratio to bare pdf %s\n", qPrintable(hot_pdf.line()),
                qPrintable(ratio_line(hot_pdf, bare_pdf)));
    std::printf("warm LibreOffice resident memory:    %.0f MB\n", rss / 1024.0);
    return 0;
}
