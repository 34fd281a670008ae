// simTextureRef: a texture pointer that forgets its texture when the texture
// is destroyed (see simResourceRef): what widgets keep of the images and
// icons they draw but do not own.
#pragma once

#include "engine/core/simResourceRef.h"

class simTexture;
simResource* simResourceOf(simTexture* texture);
using simTextureRef = simResourceRef<simTexture>;
