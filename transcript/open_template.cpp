/*
 * Asks for a template file and fills the form from it. The chosen path is recorded only after a
 * successful load, so a cancelled dialog or a file that is not a template leaves the form and the
 * stored path as they were.
 */
#include "transcript/open_template.h"

#include "platform_ui/dialogs.h"
#include "transcript/document_messages.h"
#include "transcript/template_file.h"

namespace transcript {

void open_template(TranscriptForm &form, CommandValues &values)
{
    static QString last_choice; // the dialog opens on the file chosen last
    const QString path = dialogs::choose_open_file(document_messages::template_filter, last_choice);
    if (path.isEmpty()) {
        dialogs::show_message(document_messages::no_template_chosen(), document_messages::title_notice);
        return;
    }
    if (!load_template(form, path)) {
        dialogs::show_message(document_messages::not_a_template(path), document_messages::title_notice);
        return;
    }
    // This is reached only after load_template succeeded, so a failed open keeps the previous
    // template path.
    values.template_path = path;
}

} // namespace transcript
