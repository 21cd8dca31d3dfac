// The editor's content as the page sends and receives it, in JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "edit/edited_manifest.h"

namespace tool {

nlohmann::json json_of(const EditedManifest& manifest);

// Throws ToolError naming what is missing or of the wrong type.
EditedManifest edited_from_json(const nlohmann::json& json);

} // namespace tool
