#pragma once
// Which kind of build is running: shipped builds show less (for example the logger's release
// settings keep only warnings and errors). Defaults to Release when the build defines NDEBUG,
// Development otherwise; programs and tests may set it at start-up.

namespace Talvex {

enum class BuildKind { Release, Development, Editor };

BuildKind CurrentBuildKind();
void SetCurrentBuildKind(BuildKind kind);

}  // namespace Talvex
