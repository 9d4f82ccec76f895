#include "infotexts.h"

QString helpText() { return {}; }
QString informationTitle() { return {}; }
QString informationText() { return {}; }
