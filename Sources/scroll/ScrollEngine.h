#pragma once

namespace nuvek {

// The smooth-scrolling engine. The model holds it; its behaviour is not built yet.
class ScrollEngine {};

}  // namespace nuvek
