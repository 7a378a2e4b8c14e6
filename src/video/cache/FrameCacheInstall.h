// Joins the frame caches to the engine's render entry: rendered frames go
// into the out-frame cache while it is active, and the caches render through
// the entry. The program calls it once at start-up; tests that render
// through the caches do as well.
#pragma once

void InstallFrameCaches();
