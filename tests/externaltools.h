#pragma once

#include <QtGlobal>

// The code Quillet writes is checked by the languages' own tools (glslang,
// gcc, node, Python) in the main test pass. The sanitizer pass runs the same
// writers but sets QUILLET_SKIP_EXTERNAL_TOOLS: the tools are not ours, and
// under it they would only take its time.
inline bool externalToolsSkipped()
{
    return qEnvironmentVariableIsSet("QUILLET_SKIP_EXTERNAL_TOOLS");
}
