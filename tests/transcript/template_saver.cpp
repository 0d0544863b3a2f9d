// Saves one transcript's template over and over, as the save command composes
// it (no LibreOffice: the document is typed and dropped). Used by the
// two-instance test and by scripts/kill-save-test.sh.
//   template_saver HOME TAG COUNT   -> prints "<ok> <failed>"; values "TAG.<i>:<key>"
//   template_saver HOME --clean-up  -> removes stale temporary files as the
//                                      program does at start; prints how many
#include "office/word_processor_link.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "transcript/document_composer.h"
#include "transcript/memory_form.h"
#include "transcript/template_keys.h"

#include <QCoreApplication>

#include <cstdio>

using namespace transcript;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    paths::set_program_dir(args[1]);
    if (args[2] == QLatin1String("--clean-up")) {
        std::printf("%d\n", safe_file::remove_stale_temporaries(paths::bl_dir()));
        return 0;
    }
    if (args.size() < 4)
        return 2;
    const QString tag = args[2];
    const int count = args[3].toInt();
    int ok = 0, failed = 0;
    for (int i = 0; i < count; ++i) {
        MemoryForm form;
        for (const template_keys::KeyField &kf : template_keys::load_order())
            form.set_text(kf.field, QStringLiteral("%1.%2:%3").arg(tag).arg(i).arg(kf.key));
        // The file name stays the same for every save.
        form.set_text({Field::StartYear}, QStringLiteral("2026"));
        form.set_text({Field::StartMonth}, QStringLiteral("7"));
        form.set_text({Field::StartDay}, QStringLiteral("13"));
        form.set_text({Field::WorkUnit}, QStringLiteral("单位"));
        form.set_text({Field::Name}, QStringLiteral("姓名"));
        office::WordProcessorLink link;
        if (compose_transcript(form, link))
            ++ok;
        else
            ++failed;
        std::fflush(stdout);
    }
    std::printf("%d %d\n", ok, failed);
    return failed == 0 ? 0 : 1;
}
