#pragma once
// The construction and disposal conventions used throughout the game.

namespace Halden {

// Bind callback run by ComponentBuilder::BuildBind when it adds the component.
template <typename... Params>
class IBuildBind {
 public:
  virtual ~IBuildBind() = default;
  virtual void OnBuildBindSuccess(Params... params) = 0;
};

// Data hand-over after construction; the owner calls it, never the framework.
template <typename... Params>
class IInitialize {
 public:
  virtual ~IInitialize() = default;
  virtual void Initialize(Params... params) = 0;
};

// The game's own disposal interface (event consumers, pools, behaviours).
class IDispose {
 public:
  virtual ~IDispose() = default;
  virtual void Dispose() = 0;
};

}  // namespace Halden
