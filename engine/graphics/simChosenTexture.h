// simChosenTexture: the texture of a picture the user chose by its path.
//
// The registry shares a resource by its file name, which suits the
// program's own files: every request for "arrow.bmp" means the one gizmo
// arrow, wherever it was found. A picture the user chooses is another
// matter: an `arrow.bmp` of the user's is not the gizmo's, two `logo.png`
// in two folders are two pictures, and a picture repainted since it was
// loaded is a new one. So its texture is named by its whole path (no look-up
// by file name finds it, and it finds no other), and it is shared only
// while the file holds the very bytes it was loaded from.
#pragma once

#include <string>

class simCollectionItem;
class simTexture;

// The texture of the picture at `path` as the file holds it now, loaded with
// `optionWords` into `collection` (null: the current collection): the one
// loaded before from that path with those words when the file's bytes are
// the same, else a new load (an earlier one stays with whoever holds it).
// Null when the file cannot be read or decoded; the reason is in the log
// and, for a bad picture, in the engine application's status.
simTexture* simLoadChosenTexture(simCollectionItem* collection, const std::string& path,
                                 const std::string& optionWords);
