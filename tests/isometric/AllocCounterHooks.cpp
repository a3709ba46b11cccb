// The allocation counter's hooks, once for the whole binary.
#define ORVINT_ALLOC_COUNTER_DEFINE
#include "../support/AllocCounter.h"
