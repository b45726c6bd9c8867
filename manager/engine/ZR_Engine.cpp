#include "manager/engine/ZR_Engine.h"

// The interface's one out-of-line member gives its type information a single home.
ZR_Engine::~ZR_Engine() = default;
