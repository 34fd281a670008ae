// What the editor noted while the user's state home was another user's
// folder (a `sudo -E` of another tool left ~/.local/state root's) went in
// a folder of the user's own home instead (sys::StampBook::elsewhere). Once
// the state home is the user's again (the `sudo chown` the notice gives),
// the book there takes all of it in, so that a stopped save noted then is
// still asked about, and its kept bytes found.
#pragma once

#include "platform/sys/stamps.h"

// Moves every stamp of the book kept elsewhere into `book` (a book in the
// state home itself; nothing is done for one kept elsewhere), and the
// files in its kept folder into the state home's, each stamped there
// before it moves (never over anything); the folders left empty go. One
// that cannot move now (another disk) stays where it was, and is taken in
// at a later look. Nothing is read or made where no book is kept elsewhere.
void tbTakeInStampsKeptElsewhere(const sys::StampBook& book);

// Whether a book is kept elsewhere that a book in the state home has not
// taken in yet: a look that finds no book there makes one then.
bool tbStampsKeptElsewhere();
