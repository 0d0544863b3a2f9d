// Batch render: scrivel --render with N templates (50 unless given) and
// --output-dir (warm LibreOffices kept loaded for the run), against one bare cold soffice
// conversion of the same transcript.
//
//   bench_render [templates] [doc|pdf]
//
// Prints the time per document over the whole run (LibreOffice's start
// included) as a ratio to the cold conversion (median of three, taken before
// and after the batch).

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

double cold_convert_ms(const QString &soffice, const QString &profile, const QString &fodt, const QString &out,
                       const QString &target)
{
    QDir(out).removeRecursively();
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(soffice,
            {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
             QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
             QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"), out, fodt});
    const bool ok = p.waitForFinished(120000) && p.exitCode() == 0 && !QDir(out).isEmpty();
    return ok ? t.nsecsElapsed() / 1e6 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 50;
    const QString format = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("doc");
    const QString target =
        format == QLatin1String("pdf") ? QStringLiteral("pdf:writer_pdf_Export") : QStringLiteral("doc:MS Word 97");
    const QString soffice = WordProcessorLink::locate();
    if (soffice.isEmpty()) {
        std::printf("LibreOffice not found\n");
        return 1;
    }
    QTemporaryDir tmp;
    paths::set_program_dir(tmp.path());
    QFile::copy(QStringLiteral(SCRIVEL_SOURCE_DIR "/resources/Set.ini"), paths::set_ini());
    const QString fixture = QStringLiteral(SCRIVEL_SOURCE_DIR "/tests/data/full_transcript.ini");

    // N templates, each under a name of its own.
    QStringList templates;
    QDir().mkpath(tmp.filePath(QStringLiteral("in")));
    for (int i = 1; i <= count; ++i) {
        const QString t = tmp.filePath(QStringLiteral("in/transcript-%1.ini").arg(i, 2, 10, QLatin1Char('0')));
        QFile::copy(fixture, t);
        templates << t;
    }

    // The same transcript as a flat ODT, for the cold conversion.
    MemoryForm form;
    load_template(form, fixture);
    WordProcessorLink probe;
    compose_transcript(form, probe, TemplateWrites::Skip);
    TypedRun end;
    end.font_size = 14;
    end.alignment = Alignment::Left;
    end.underline = true;
    const QString fodt = tmp.filePath(QStringLiteral("transcript.fodt"));
    {
        QFile f(fodt);
        const QByteArray bytes = flat_odt(probe.typed(), end);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    const QString profile = tmp.filePath(QStringLiteral("cold-profile"));
    const QString cold_out = tmp.filePath(QStringLiteral("cold-out"));
    QList<double> cold;
    cold_convert_ms(soffice, profile, fodt, cold_out, target); // makes the profile; not counted
    for (int i = 0; i < 2; ++i)
        cold << cold_convert_ms(soffice, profile, fodt, cold_out, target);

    // The batch; the time of each progress line is noted as it arrives.
    const QString out = tmp.filePath(QStringLiteral("out"));
    QProcess scrivel;
    scrivel.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer t;
    t.start();
    scrivel.start(QStringLiteral(SCRIVEL_BINARY_DIR "/app/scrivel"),
                  QStringList{QStringLiteral("--home"), tmp.path(), QStringLiteral("--render")} + templates
                      + QStringList{QStringLiteral("--output-dir"), out, QStringLiteral("--format"), format});
    scrivel.waitForFinished(600000);
    const double total_ms = t.nsecsElapsed() / 1e6;
    const QByteArray err = scrivel.readAllStandardError();
    const int written = static_cast<int>(QDir(out).entryList(QDir::Files).size());
    if (scrivel.exitCode() != 0 || written != count) {
        std::printf("batch failed (status %d, %d of %d written):\n%s\n", scrivel.exitCode(), written, count,
                    err.constData());
        return 1;
    }
    cold << cold_convert_ms(soffice, profile, fodt, cold_out, target);
    std::sort(cold.begin(), cold.end());
    const double cold_ms = cold[1];
    if (cold.first() < 0) {
        std::printf("the cold conversion failed\n");
        return 1;
    }

    const double per_doc = total_ms / count;
    std::printf("%d templates to .%s in %.0f ms\n", count, qPrintable(format), total_ms);
    std::printf("cold soffice --convert-to %s, one transcript: %.0f ms (median of 3, range %.0f–%.0f)\n",
                qPrintable(format), cold_ms, cold.first(), cold.last());
    std::printf("per document, whole run (LibreOffice's start included): %.0f ms, ratio to cold %.3f\n", per_doc,
                per_doc / cold_ms);
    return 0;
}
