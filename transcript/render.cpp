/*
 * Renders templates to .doc or .pdf without a window. render_template checks the template, the
 * output path and LibreOffice in turn, loads the template into a MemoryForm, composes it through a
 * WordProcessorLink and exports it. render_templates runs that over a list on up to two threads,
 * which share the next index, the report and the failure count under one mutex. The exit statuses
 * are 2 for an unreadable input or one that is not a template, 3 for a bad output, 4 for no
 * LibreOffice and 5 for a failed export.
 */
#include "transcript/render.h"

#include "office/warm_office.h"
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "transcript/document_composer.h"
#include "transcript/memory_form.h"
#include "transcript/template_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace transcript {

namespace {

// "BL/x.ini" means the template of the program folder (--home) when there is
// no such file in the current folder.
QString find_template(const QString &name)
{
    const QFileInfo given(name);
    // Only a relative name that is missing here falls back to the program folder. An absolute or
    // existing name is returned unchanged, and so is a name missing from both places, so that the
    // later read reports the name as given.
    if (given.isRelative() && !given.exists()) {
        const QString in_home = QDir(paths::program_dir()).filePath(name);
        if (QFileInfo::exists(in_home))
            return in_home;
    }
    return name;
}

// The same file, whatever names or links lead to it.
bool same_file(const QString &a, const QString &b)
{
    struct stat sa
    {
    }, sb{};
    // Both stat calls must succeed, so an output that does not exist yet is never judged the same
    // file. Comparing device and inode also catches links and different spellings of one path.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

RenderResult render_template(const QString &template_name, const QString &output_file)
{
    const QString template_file = find_template(template_name);
    const QFileInfo output(output_file);
    QFile input(template_file);
    // The open only proves the file is readable; it is closed again because load_template reads it
    // by path.
    if (!QFileInfo(template_file).isFile() || !input.open(QIODevice::ReadOnly))
        return {2, QStringLiteral("cannot read template: ") + template_file};
    input.close();

    // This is checked before the suffix, so an export can never land on the input it reads.
    if (same_file(template_file, output_file))
        return {3, QStringLiteral("output is the template itself: ") + output_file};
    const QString ext = output.suffix().toLower();
    if (ext != QLatin1String("doc") && ext != QLatin1String("pdf"))
        return {3, QStringLiteral("output must end in .doc or .pdf: ") + output_file};
    // The folder's writability is tested rather than the file's, so a new output in a writable
    // folder passes; isDir catches an output name that is a directory.
    if (output_file.isEmpty() || output.isDir() || !QFileInfo(output.absolutePath()).isWritable())
        return {3, QStringLiteral("cannot write output: ") + output_file};

    if (office::WordProcessorLink::locate().isEmpty())
        return {4, QStringLiteral("LibreOffice (soffice) not found; set SCRIVEL_SOFFICE to its path")};

    MemoryForm form;
    if (!load_template(form, template_file))
        return {2, QStringLiteral("not a template (no [set] section): ") + template_file};
    office::WordProcessorLink link;
    // Skip keeps the template on disk as it was while the document is composed.
    compose_transcript(form, link, TemplateWrites::Skip);
    const bool written = link.export_document(output.absoluteFilePath());
    // The document is closed whether or not the export worked, so the link holds no open document
    // after a failure.
    link.close_document();
    if (!written)
        return {5, QStringLiteral("LibreOffice could not write ") + output_file};
    return {};
}

int render_templates(const QStringList &templates, const QString &output_dir, const QString &format,
                     const std::function<void(const QString &line)> &report)
{
    // Each output worked out first: a later template of the same name fails.
    const QDir dir(output_dir);
    QStringList outputs;
    for (const QString &t : templates)
        outputs << dir.absoluteFilePath(QFileInfo(t).completeBaseName() + u'.' + format);

    std::mutex mutex; // the next template, the report, the count of failures
    qsizetype next = 0;
    int failed = 0;
    const auto work = [&] {
        // A LibreOffice of this worker's own, kept loaded for its templates.
        office::WarmOffice warm;
        const office::WarmOffice::ThreadScope use(warm);
        for (;;) {
            // The lock covers taking the next index and writing the progress line. It is released
            // before rendering, so the other worker can claim a template meanwhile.
            std::unique_lock lock(mutex);
            const qsizetype i = next++;
            if (i >= templates.size())
                return;
            const QString name = QFileInfo(templates[i]).fileName();
            report(QStringLiteral("%1/%2 %3").arg(i + 1).arg(templates.size()).arg(name));
            lock.unlock();
            // indexOf gives the first position of that output, so in the x.ini example the second
            // entry finds 0 < 1 and fails with status 3 without rendering, while the first renders
            // normally.
            const RenderResult result = outputs.indexOf(outputs[i]) < i
                ? RenderResult{3, QStringLiteral("a template before it writes ") + outputs[i]}
                : render_template(templates[i], outputs[i]);
            if (result.exit_status != 0) {
                // The lock is taken again for the count and the report; unique_lock releases it
                // when the iteration ends.
                lock.lock();
                ++failed;
                report(name + QStringLiteral(": ") + result.error);
            }
        }
    };
    // LibreOffice converts one document at a time: with two cores, two of
    // them halve a long batch.
    const qsizetype workers = std::min<qsizetype>({2, QThread::idealThreadCount(), templates.size()});
    std::vector<std::thread> others;
    for (qsizetype w = 1; w < workers; ++w)
        others.emplace_back(work);
    // The calling thread is itself a worker, which is why the loop above starts at w = 1.
    work();
    for (std::thread &t : others)
        t.join();
    return failed == 0 ? 0 : 1;
}

} // namespace transcript
