/*
 * Prefixes a shader body with the version line, and for ES the precisions, that the current
 * context needs.
 */
#include "engine/render/Shaders.h"

#include <epoxy/gl.h>

namespace engine::shaders {

std::string Versioned(std::string_view body, Dialect dialect) {
    // The version line has to precede the rest of the source, and ES fragment shaders have no
    // default float precision.
    std::string out = dialect == Dialect::GlslEs300 ? "#version 300 es\n"
                                                      "precision highp float;\n"
                                                      "precision highp int;\n"
                                                      "precision highp sampler2D;\n"
                                                      "precision highp sampler2DShadow;\n"
                                                    : "#version 330 core\n";
    out += body;
    return out;
}

Dialect CurrentDialect() { return epoxy_is_desktop_gl() ? Dialect::Glsl330 : Dialect::GlslEs300; }

}  // namespace engine::shaders
