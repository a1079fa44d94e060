#pragma once
// Layered values: a set of layers (bit positions) held as a 32- or 64-bit mask, tests on
// bare masks, and a component that names up to 32 layers.
//
// Note the two readings of "closed": IntLayerValue::LayerIsClose asks whether no layer of
// the mask is on, while LongLayerValue::LayerIsClose and LayerValueUtlis::LayerIsClose ask
// whether at least one is off. They agree for a single layer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Halden {

class IntLayerValue {
 public:
  IntLayerValue() = default;
  explicit IntLayerValue(int32_t layerValue) : LayerValue(layerValue) {}

  void Open(int32_t value) { LayerValue |= value; }
  void Close(int32_t value) { LayerValue &= ~value; }
  void OpenAll() { LayerValue = -1; }
  void CloseAll() { LayerValue = 0; }
  // Every layer of `value` is on.
  bool LayerIsOn(int32_t value) const { return (value & ~LayerValue) == 0; }
  bool IsMatch(int32_t value) const { return LayerValue == value; }
  // No layer of `value` is on.
  bool LayerIsClose(int32_t value) const { return (value & LayerValue) == 0; }

  int32_t LayerValue = 0;
};

class LongLayerValue {
 public:
  LongLayerValue() = default;
  explicit LongLayerValue(int64_t layerValue) : LayerValue(layerValue) {}

  void Open(int64_t value) { LayerValue |= value; }
  void Close(int64_t value) { LayerValue &= ~value; }
  void OpenAll() { LayerValue = -1; }
  void CloseAll() { LayerValue = 0; }
  bool LayerIsOn(int64_t value) const { return (value & ~LayerValue) == 0; }
  bool IsMatch(int64_t value) const { return LayerValue == value; }
  // At least one layer of `value` is off.
  bool LayerIsClose(int64_t value) const { return (value & ~LayerValue) != 0; }

  int64_t LayerValue = 0;
};

class LayerValueUtlis {
 public:
  static bool LayerIsOn(int32_t layerValue, int32_t check) { return (check & ~layerValue) == 0; }
  static bool LayerIsOn(int64_t layerValue, int64_t check) { return (check & ~layerValue) == 0; }
  static bool LayerIsClose(int32_t layerValue, int32_t check) { return (check & ~layerValue) != 0; }
  static bool LayerIsClose(int64_t layerValue, int64_t check) { return (check & ~layerValue) != 0; }
};

// Names for up to 32 layers, edited by hand; the running game never reads them.
class LayerCalculator : public engine::Component {
 public:
  class LayerInfo {
   public:
    int Layer = 0;
    std::string Name;
    // The single-bit mask of the layer; the shift count is taken modulo 32.
    int32_t LayerValue() const {
      return static_cast<int32_t>(uint32_t{1} << (static_cast<uint32_t>(Layer) & 31u));
    }
    bool IsValid() const { return Name.find_first_not_of(" \t\n\r\f\v") != std::string::npos; }
  };

  static constexpr int kLayerCount = 32;

  // 32 empty slots until Reset fills them.
  LayerCalculator() : Layers(kLayerCount) {}

  // Entry i becomes a new, unnamed LayerInfo of layer i.
  void Reset() {
    Layers.assign(kLayerCount, std::nullopt);
    for (int i = 0; i < kLayerCount; ++i) {
      LayerInfo info;
      info.Layer = i;
      Layers[static_cast<size_t>(i)] = info;
    }
  }
  void ResetLayer() { Reset(); }

  std::vector<std::optional<LayerInfo>> Layers;
  std::string EnumClassName;
};

}  // namespace Halden
