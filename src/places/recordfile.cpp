#include "recordfile.h"
