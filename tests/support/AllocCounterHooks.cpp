// The allocation counter's hooks (AllocCounter.h), linked once into every test program.
#define ORVINT_ALLOC_COUNTER_DEFINE
#include "AllocCounter.h"
