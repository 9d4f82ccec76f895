#pragma once

#include <QString>

// The fixed texts of the help window and of the information message.
QString helpText();
QString informationTitle();
QString informationText();
