// After an update, five save documents are rebuilt from the new version's defaults with the
// player's progress carried over, so new entries and changed texts of the defaults take effect
// without losing what the player owns. Each works on its old file and its new default alone.
// A missing old file is skipped (its owner creates it from the default); an unreadable one is
// skipped and left for its owner, who keeps it aside as a dated copy; so is one holding a
// value its owner would refuse: a migration never writes over a refused document. Each returns false when its document was not migrated and the
// migration should run again at the next start.
#pragma once

namespace fw {

class SaveStore;

bool FixDecoration(SaveStore& store);    // unlocks by type and id within the type, the four choices
bool FixLevelReward(SaveStore& store);   // the new rewards, keeping the claims of the same decoration
bool FixBox(SaveStore& store);           // box slots by position, the openings tally
bool FixCode(SaveStore& store);          // the used flag, by code text
bool FixGodWeaponBag(SaveStore& store);  // stars and fragments by weapon name, the lottery counters

// All five in order; true only when every one succeeded.
bool MigrateSaves(SaveStore& store);

}  // namespace fw
