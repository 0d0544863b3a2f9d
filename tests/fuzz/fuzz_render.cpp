// libFuzzer target for template bytes -> form -> composer -> flat ODT: no
// crash, and the document handed to LibreOffice is well-formed XML.
#include "office/flat_odt.h"
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "transcript/document_composer.h"
#include "transcript/memory_form.h"
#include "transcript/template_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

// Returns 0 for every input it gets through; a crash or one of the two abort calls below is what
// the fuzzer reports as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Both statics are set up on the first input only, so every later input reuses the same
    // program folder in shared memory, and set_program_dir runs once.
    static QTemporaryDir home(QStringLiteral("/dev/shm/fuzz-render-XXXXXX"));
    static const bool ready = [] {
        paths::set_program_dir(home.path());
        return true;
    }();
    (void)ready;

    // The bytes go through a file because load_template takes a path; Truncate drops the tail a
    // longer earlier input left behind.
    const QString path = home.filePath(QStringLiteral("t.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    transcript::MemoryForm form;
    // Input the loader rejects only has to not crash, so it ends here.
    if (!transcript::load_template(form, path))
        return 0;
    office::WordProcessorLink link;
    transcript::compose_transcript(form, link, transcript::TemplateWrites::Skip);
    const QList<office::TypedRun> &runs = link.typed();
    // last() is called only when the list has runs; an empty list gets a default-constructed
    // TypedRun, so flat_odt is still exercised with no runs.
    const QByteArray xml = office::flat_odt(runs, runs.isEmpty() ? office::TypedRun{} : runs.last());
    if (xml.isEmpty())
        std::abort();
    // The reader finds malformed XML only as it reads tokens, so it must read through to the end
    // before hasError is checked.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        std::abort();
    return 0;
}
