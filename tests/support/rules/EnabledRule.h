#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rules/ShortcutItem.h"

// Free of GoogleTest: the benchmarks build their rules with it too.

namespace nuvek::test {

// An enabled rule named after its id.
inline ShortcutItem enabledRule(std::string id, std::string key, std::vector<std::string> modifiers,
                                ShortcutAction action, std::string target = "") {
    ShortcutItem item;
    item.name = id;
    item.id = std::move(id);
    item.key = std::move(key);
    item.modifiers = std::move(modifiers);
    item.action = action;
    item.target = std::move(target);
    item.enabled = true;
    return item;
}

}  // namespace nuvek::test
