#pragma once

class TManyShape;

// Gives dest the geometry, outline and shadow of source (not its colours of fill, outline width,
// bevel or glass). The size is set before the shadow depth, since the depth setter refuses a depth
// above half the size.
void CopyShapeFeatures(const TManyShape &Source, TManyShape &Dest);
