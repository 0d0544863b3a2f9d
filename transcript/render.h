#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace transcript {

// scrivel --render TEMPLATE.ini --output FILE: the transcript of a template
// composed as the save command composes it, written as Word 97 .doc, or as
// PDF when FILE ends in ".pdf". No window, no question, no template written.
struct RenderResult
{
    int exit_status = 0; // 0 on success
    QString error;       // one line for standard error when exit_status != 0
};

// A relative TEMPLATE that is not found in the current folder is looked for in
// the program folder. The output's ending and its path (never the template
// itself) are checked before anything is composed.
RenderResult render_template(const QString &template_file, const QString &output_file);

// scrivel --render A.ini B.ini ... --output-dir DIR --format doc|pdf: each
// template rendered as render_template() does into DIR/<its base name>.<format>,
// through warm LibreOffices of its own (two at a time on a machine with two
// cores or more, each on a thread of its own). report (called on any of these
// threads, one call at a time) gets one line per step for standard error:
// "N/M name" before each template, "name: reason" after one that failed; the
// others still render. Two templates that would write the same output: the
// later one fails. The exit status is 0 when every template was rendered.
int render_templates(const QStringList &templates, const QString &output_dir, const QString &format,
                     const std::function<void(const QString &line)> &report);

} // namespace transcript
