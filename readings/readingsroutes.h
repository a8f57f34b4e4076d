#pragma once

class KRContainerData;
class KRDLMSContainerManager;
class OrlitDLMSDevice;

// The routes of the reading tasks (instant values, quality, energy, profiles, journals).
void addReadingsRoutes(KRDLMSContainerManager& manager);

// The firmware variants: each connection chooses afresh, from the connected meter's firmware.
KRContainerData* createInstantValues(OrlitDLMSDevice* device);
KRContainerData* createInstantValuesProfile(OrlitDLMSDevice* device);
KRContainerData* createElectricityQuality(OrlitDLMSDevice* device);
