#pragma once

#include "transcript/command_values.h"
#include "transcript/transcript_form.h"

namespace transcript {

// "打开(笔录模板)": asks for a template file and fills the form from it.
void open_template(TranscriptForm &form, CommandValues &values);

} // namespace transcript
