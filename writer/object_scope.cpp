// The names a unit gives the scopes of a scene's objects.
#include "writer/object_scope.h"

namespace tessarin {

std::string objectScopeName(std::string_view objectPart) {
    std::string name = "object_";
    name += objectPart;
    return name;
}

} // namespace tessarin
