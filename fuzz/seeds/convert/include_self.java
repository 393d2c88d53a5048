#include "self.h"
not reached
