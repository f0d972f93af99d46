#pragma once

namespace nuvek {

// The window switcher engine. The model holds it; its behaviour is not built yet.
class ClassicTabSwitcher {};

}  // namespace nuvek
