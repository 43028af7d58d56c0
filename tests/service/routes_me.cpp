// The signed-in user's library under /api/v1/me.
#include "router.h"
#include "service_state.h"

void registerMeRoutes(Router&) {}
