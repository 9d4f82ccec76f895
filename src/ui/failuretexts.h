#pragma once

// The messages for what the program's own texts leave open: files that fail
// and a clipboard that another program holds. Kept together so that their
// wording stays consistent. Lines break with a carriage return, as in the
// program's other messages.

#include "places/filefailure.h"

#include <QString>

struct FailureMessage {
    QString title;
    QString text;
};

// A failure of the place list or of the scratch file, as the core reports it.
FailureMessage fileFailureMessage(const places::FileFailure &failure);

// The clipboard did not take the text.
FailureMessage clipboardFailureMessage();
