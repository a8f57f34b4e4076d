#pragma once

class KRDLMSContainerManager;

// Gives the dispatcher the route of every task id that a container serves.
void installTaskRoutes(KRDLMSContainerManager& manager);
