#pragma once

#include <QString>

namespace transcript {

// scrivel --render TEMPLATE.ini --output FILE: the transcript of a template
// composed as the save command composes it, written as Word 97 .doc, or as
// PDF when FILE ends in ".pdf". No window, no question, no template written.
struct RenderResult
{
    int exit_status = 0; // 0 on success
    QString error;       // one line for standard error when exit_status != 0
};

RenderResult render_template(const QString &template_file, const QString &output_file);

} // namespace transcript
