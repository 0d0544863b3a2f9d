#include "open_template.h"

#include "dialogs.h"
#include "document_messages.h"
#include "template_file.h"

void open_template(TranscriptForm &form, WindowValues &values)
{
    static QString last_choice; // the dialog opens on the file chosen last
    const QString path =
        dialogs::choose_open_file(document_messages::template_filter, last_choice);
    if (path.isEmpty()) {
        dialogs::show_message(document_messages::no_template_chosen(),
                              document_messages::title_notice_unspaced);
        return;
    }
    values.template_path = path;
    load_template(form, path);
}
