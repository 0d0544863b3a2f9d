#pragma once

#include "transcript/transcript_form.h"

namespace office {
class WordProcessorLink;
}

namespace transcript {

// Whether composing also stores the template of the transcript. Rendering a
// template from the command line composes without rewriting any template.
enum class TemplateWrites { Write, Skip };

// Types the transcript of the form into a fresh copy of the blank document
// (BL/Doc.doc) through the link, page by page with the footer lines of
// Set.ini [fenye], and writes the template key by key as it goes: the keys of
// each particulars line after the line, each slot's keys before the slot, the
// cleaned case notes last (put back into the form, never typed). The document
// is left open and unsaved in the hidden word processor. No step's result
// stops the later ones.
void compose_transcript(TranscriptForm &form, office::WordProcessorLink &link,
                        TemplateWrites writes = TemplateWrites::Write);

} // namespace transcript
