/*
 * Both levels go to the host's loggerMessage with kModuleId and a blank text.
 */
#include "lumoria2/entry/log.h"

#include "host_logger.h"

void logError(int32_t code, const char* module) { loggerMessage(LOG_LEVEL_ERROR, code, module, kModuleId, " "); }

void logInfo(int32_t code, const char* module) { loggerMessage(LOG_LEVEL_INFO, code, module, kModuleId, " "); }
