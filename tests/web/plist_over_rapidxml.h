// The engine's property-list reader as the web build has it: over rapidxml,
// through the pugixml adapter in web/compat/, built natively beside the real
// one (over pugixml) that the rest of this test program links.
#pragma once

#include <string>
#include <string_view>

namespace web_xml {

struct Outcome {
    std::string description;  // plist_description::describe of the parse
    std::string error;        // the parse's error, as worded over rapidxml
};

Outcome parse_over_rapidxml(std::string_view bytes);

}  // namespace web_xml
