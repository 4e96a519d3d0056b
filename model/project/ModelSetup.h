// The model's initialisation: everything the program does once before the
// model is used (by the program, the thumbnail library, the tools and the
// tests alike): every class installs what the project reset calls, the page
// model installs its layout passes, the drawing layer its screen bitmaps, and
// the geometry kind table is filled.
// Nothing of this happens in static initialisers: the model is a static
// library, and the linker drops an object file that nothing references, with
// whatever its initialisers would have installed.
#pragma once

// Safe to call more than once; each call restores the program's own hooks.
void InitializeModel();
// Frees the project and everything the model made for it (every instance of
// every registry, element 0 included). The registries hold their instances
// until then: a program calls it before it exits, so that nothing the model
// made outlives the program's own code.
void ReleaseModel();

// The model from InitializeModel to ReleaseModel, for a program's main: the
// loaded project is freed on every way out of it.
class ModelLifetime {
public:
    ModelLifetime() { InitializeModel(); }
    ~ModelLifetime() { ReleaseModel(); }
    ModelLifetime(const ModelLifetime&) = delete;
    ModelLifetime& operator=(const ModelLifetime&) = delete;
};
// The one list of the geometry kinds: fills the kind table with the entry of
// every shape class and the kind codes that other classes read. Calling it
// again restores that state; InitializeModel calls it.
void RegisterGeometryKinds();
