// The engine's property-list reader and the pugixml adapter, compiled here a
// second time under other namespace names: this program also links the engine,
// whose reader and pugixml itself own `engine::plist` and `pugi`.
#include "tests/web/plist_over_rapidxml.h"

// Everything from outside the project first, so the renaming below reaches
// only the project's own code.
#include <rapidxml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#define pugi web_pugi
#define plist web_plist

#include "engine/plist.cpp"
#include "tests/web/plist_description.h"
#include "web/compat/pugixml.cpp"

namespace web_xml {

Outcome parse_over_rapidxml(std::string_view bytes) {
    const engine::plist::ParseResult result = engine::plist::parse(bytes);
    return {plist_description::describe(result), result.error};
}

}  // namespace web_xml
