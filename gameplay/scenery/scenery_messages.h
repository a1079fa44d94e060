#pragma once
// The scenery's records live with the effects, a floor below the tones that announce hidden
// ranges; this name stays for the scenery's own code.
#include "gameplay/effects/scenery_messages.h"
