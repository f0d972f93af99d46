#pragma once

namespace nuvek {

// The typed-trigger text expander. The model holds it; its behaviour is not built yet.
class PhraseExpander {};

}  // namespace nuvek
