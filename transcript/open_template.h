#pragma once

#include "transcript_form.h"
#include "window_values.h"

// "打开(笔录模板)": asks for a template file and fills the form from it.
void open_template(TranscriptForm &form, WindowValues &values);
