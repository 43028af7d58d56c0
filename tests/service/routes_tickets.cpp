// Support tickets.
#include "router.h"
#include "service_state.h"

void registerTicketRoutes(Router&) {}
