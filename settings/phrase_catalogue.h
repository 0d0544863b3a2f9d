#pragma once

#include "settings/slots.h"

#include <QString>
#include <QStringList>

#include <array>

namespace settings {

constexpr int place_rows = 25;
constexpr int name_rows = 10;
constexpr int questions_per_slot = 10;
constexpr int answers_per_slot = 8;

// The canned phrases of Set.ini, each list in key order (key 1 first).
// Place, household and name lists always hold all their rows, blank ones
// included; slot lists hold only the phrases that are set.
struct PhraseCatalogue
{
    QString place_default;                         // [biludidian] didian1
    QString household_default;                     // [biludidian] didian2
    QStringList places;                            // [Set1] didian1..25
    QStringList households;                        // [Set2] huji1..25
    QStringList inquirers;                         // [name1] name1..10
    QStringList participants;                      // [name2] name1..10
    QStringList recorders;                         // [name3] name1..10
    std::array<QStringList, slot_count> questions; // [wentiN] wenti1..10
    std::array<QStringList, slot_count> answers;   // [daanN] daan1..8
};

// Reads the whole catalogue from Set.ini in the program directory, afresh
// on every call (an edited file shows at the next start or new transcript).
PhraseCatalogue load_phrase_catalogue();

} // namespace settings
