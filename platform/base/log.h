// Log: the platform writes to core's KvLog, the one sink of the whole game.
//
// Error, warning and info lines go to the error output; tests read them with
// KvLog::Capture. Nothing in the platform keeps a second log.
#pragma once

#include "core/log.h"

using Log = KvLog;
