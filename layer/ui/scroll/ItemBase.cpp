#include "layer/ui/scroll/ItemBase.h"

// ItemBase has no behaviour of its own; this unit keeps the one-class-per-pair layout of the folder.
