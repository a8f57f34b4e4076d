#pragma once

class KRDLMSContainerManager;

// The routes of the tariff-schedule tasks: 60 reads, 61 to 67 write.
void addTariffRoutes(KRDLMSContainerManager& manager);
