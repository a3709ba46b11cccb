#include "com/quorbel/event/EventMaster.h"  // moved to com::quorbel::event
