#pragma once

// The adapter's configuration vocabulary: every key it knows, with type and default.

#include "frame/Options.h"
#include "norix_api/Configuration.h"
#include "norix_api/String.h"

namespace morvane {

// Fills out (emptied first) with the general, import, export, toolkit importer and
// toolkit exporter options, then the per-LOD options the configuration asks for, and
// overwrites the defaults from the configuration. A null configuration gives the
// defaults and no per-LOD options. Texts that name no value of an enumerated option
// are warned of in warnings, when given. Returns out.
ConfigOptionSet* BuildOptions(ConfigOptionSet* out, const norix_api::Configuration* configuration,
                              norix_api::Result* warnings = nullptr);

// The most levels of detail the per-LOD options and the exporter take: a configured
// count beyond it would only make the operation run out of time or memory.
constexpr int32_t kMaxLevelsOfDetail = 1000;

// The keys of every option of one level of detail ("adapters/JT/Tervex/exporter/LOD/
// <level>/..."): BuildOptions adds the XT switch of each level, the others when configured.
norix_api::Array<norix_api::String> PerLodOptionKeys(int32_t level);

// The PMI choice of an operation, from "adapters/JT/general/PMIOption" and then
// "adapters/JT/export/pmiOption": "NONE", "PART_AND_ASM" or the configured text.
norix_api::String EffectivePmiOption(const ConfigOptionSet* options);

// The 66 characters that file names are cleansed of by default (the default text of
// "adapters/JT/export/FilenameSanitizeSet").
norix_api::String BuiltInFilenameSanitizeSet();

}  // namespace morvane
