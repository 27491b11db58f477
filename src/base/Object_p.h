#pragma once

namespace tarnex {

/// The number of component objects (tarnex::Object) alive now.
int liveObjects();

} // namespace tarnex
