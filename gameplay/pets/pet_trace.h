#pragma once
// What the riding pet does during a level, told as lines for a trace: which pet rides with
// which skill, its energy and charges after every change, a full gauge that takes no cube, and
// each cast. It watches only; the level plays the same without it.

#include <functional>
#include <memory>
#include <string>

namespace Korvane {

class PetTrace {
 public:
  using Teller = std::function<void(const std::string&)>;
  explicit PetTrace(Teller tell);
  ~PetTrace();
  PetTrace(const PetTrace&) = delete;
  PetTrace& operator=(const PetTrace&) = delete;

 private:
  class Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace Korvane
