// The ads layer sits below the level end: this include must not compile.
#include "results/level_end.h"
