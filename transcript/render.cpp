#include "transcript/render.h"

#include "office/word_processor_link.h"
#include "transcript/document_composer.h"
#include "transcript/memory_form.h"
#include "transcript/template_file.h"

#include <QFile>
#include <QFileInfo>

namespace transcript {

RenderResult render_template(const QString &template_file, const QString &output_file)
{
    QFile input(template_file);
    if (!QFileInfo(template_file).isFile() || !input.open(QIODevice::ReadOnly))
        return {2, QStringLiteral("cannot read template: ") + template_file};
    input.close();

    const QFileInfo output(output_file);
    if (output_file.isEmpty() || output.isDir() || !QFileInfo(output.absolutePath()).isWritable())
        return {3, QStringLiteral("cannot write output: ") + output_file};

    if (office::WordProcessorLink::locate().isEmpty())
        return {4, QStringLiteral("LibreOffice (soffice) not found; set SCRIVEL_SOFFICE to its path")};

    MemoryForm form;
    load_template(form, template_file);
    office::WordProcessorLink link;
    compose_transcript(form, link, TemplateWrites::Skip);
    const bool written = link.export_document(output.absoluteFilePath());
    link.close_document();
    link.quit_application();
    if (!written)
        return {5, QStringLiteral("LibreOffice could not write ") + output_file};
    return {};
}

} // namespace transcript
