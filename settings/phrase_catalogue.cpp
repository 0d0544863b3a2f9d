/*
 * Builds a PhraseCatalogue from Set.ini by reading numbered keys through one parsed profile
 * reader.
 */
#include "settings/phrase_catalogue.h"

#include "platform/paths.h"
#include "platform/profile.h"

namespace settings {

namespace {

// Keys are the stem plus 1..count: stem "name" and count 3 give name1, name2 and name3. With
// keep_blank false, empty values are skipped, so the list can be shorter than count and later
// phrases move up.
QStringList read_rows(const profile::Reader &ini, const QString &section, const QString &stem, int count,
                      bool keep_blank)
{
    QStringList rows;
    for (int k = 1; k <= count; ++k) {
        const QString value = ini.value(section, stem + QString::number(k));
        if (keep_blank || !value.isEmpty())
            rows.append(value);
    }
    return rows;
}

} // namespace

PhraseCatalogue load_phrase_catalogue()
{
    // Set.ini is read once here, and every lookup below uses that one reader.
    const std::shared_ptr<const profile::Reader> read = profile::read_file(paths::set_ini());
    const profile::Reader &ini = *read;
    PhraseCatalogue c;
    c.place_default = ini.value(QStringLiteral("biludidian"), QStringLiteral("didian1"));
    c.household_default = ini.value(QStringLiteral("biludidian"), QStringLiteral("didian2"));
    c.places = read_rows(ini, QStringLiteral("Set1"), QStringLiteral("didian"), place_rows, true);
    c.households = read_rows(ini, QStringLiteral("Set2"), QStringLiteral("huji"), place_rows, true);
    c.inquirers = read_rows(ini, QStringLiteral("name1"), QStringLiteral("name"), name_rows, true);
    c.participants = read_rows(ini, QStringLiteral("name2"), QStringLiteral("name"), name_rows, true);
    c.recorders = read_rows(ini, QStringLiteral("name3"), QStringLiteral("name"), name_rows, true);
    // Slots are numbered from 1 in the section names ([wenti1] onwards) but stored from index 0.
    // Every slot section uses the same key stem.
    for (int n = 1; n <= slot_count; ++n) {
        const QString number = QString::number(n);
        c.questions[n - 1] =
            read_rows(ini, QStringLiteral("wenti") + number, QStringLiteral("wenti"), questions_per_slot, false);
        c.answers[n - 1] =
            read_rows(ini, QStringLiteral("daan") + number, QStringLiteral("daan"), answers_per_slot, false);
    }
    return c;
}

} // namespace settings
