#pragma once

class KRContainerData;
class KRDLMSContainerManager;
class OrlitDLMSDevice;

// The routes of the settings tasks (clock, limits, load control, display, device parameters, push
// setup, diagnostics, security, resets, service functions).
void addMeterSettingsRoutes(KRDLMSContainerManager& manager);

// The firmware variants: each connection chooses afresh, from the connected meter's firmware.
KRContainerData* createDisplayLists(OrlitDLMSDevice* device);
KRContainerData* createPushSetup(OrlitDLMSDevice* device);
