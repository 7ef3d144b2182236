#pragma once

#include "model/design.h"
#include "model/frame_objects.h"

#include <memory>

// The design of a first start, which File > New brings back from the shipped "new.ban": the base
// with its pick lists and start values, and one frame holding the default text object
// ("Banner Text") and an animation group, as the settings of a first start ask for. The context
// gives the lists the object rows take (font names) and the animation defaults.
std::unique_ptr<TDesign> FirstStartDesign(const TObjectContext &context);
