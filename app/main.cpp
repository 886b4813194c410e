// The native start hook: the host's loader calls it once when the library is
// loaded. The application registers itself with the engine as it is made, so
// nothing here keeps it.
#include "app/GameApplication.h"
#include "engine/log.h"

void native_start(JNIEnv* /*env*/) {
    engine::android_log(engine::LogPriority::debug, "main", "native_start");
    new GameApplication();
}
