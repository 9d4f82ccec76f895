#include "designation.h"
