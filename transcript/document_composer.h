#pragma once

#include "transcript/transcript_form.h"

namespace office {
class WordProcessorLink;
}

namespace transcript {

// Whether composing also stores the template of the transcript. Rendering a
// template from the command line composes without rewriting any template and
// without writing BL/Doc.doc.
enum class TemplateWrites { Write, Skip };

// Types the transcript of the form into a fresh copy of the blank document
// (BL/Doc.doc) through the link, page by page with the footer lines of
// Set.ini [fenye] (and, with [fenye] yema=1, "第 X 页 共 Y 页" in the page
// header), and gathers the template keys as it goes: the keys of each
// particulars line after the line, each slot's keys before the slot, the
// cleaned case notes last (put back into the form, never typed); the template
// is then written in one atomic replace. The document
// is left open and unsaved in the hidden word processor. No step's result
// stops the later ones. False when the template was to be written and was
// not (full disk, read-only template, lock not had).
bool compose_transcript(TranscriptForm &form, office::WordProcessorLink &link,
                        TemplateWrites writes = TemplateWrites::Write);
// The same, writing the template keys into template_file (a save works out
// its pair of files once, see transcript_files()).
bool compose_transcript(TranscriptForm &form, office::WordProcessorLink &link, const QString &template_file);

} // namespace transcript
