#pragma once

// The record file as a whole, for code that uses more than one part of it:
// its failures, the reader, the writer and the program's two files.

#include "filefailure.h"
#include "placefiles.h"
#include "recordreader.h"
#include "recordwriter.h"
#include "resultfile.h"
