#pragma once

class KRDLMSContainerManager;

// The routes of the settings tasks (clock, limits, load control, display, device parameters, push
// setup, diagnostics, security, resets, service functions).
void addMeterSettingsRoutes(KRDLMSContainerManager& manager);
