#pragma once
// A recorder of event-centre notices for the actor and level tests.

#include <any>
#include <limits>
#include <memory>
#include <vector>

#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"

namespace actors_test {

using Halden::EventID;

// Every notice of the listed events, in order, with its data.
class EventLog final : public Halden::IHandleEvent {
 public:
  struct Entry {
    EventID id;
    std::any data;
  };

  explicit EventLog(std::vector<EventID> ids) : ids_(std::move(ids)) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
  }
  std::vector<EventID> EventList() override { return ids_; }
  void HandleEvent(EventID id, const std::any& data) override { entries.push_back({id, data}); }

  size_t Count(EventID id) const {
    size_t n = 0;
    for (const auto& e : entries) n += e.id == id;
    return n;
  }
  // The float data of the last notice of `id` (NaN when there is none).
  float LastFloat(EventID id) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->id == id) return std::any_cast<float>(it->data);
    return std::numeric_limits<float>::quiet_NaN();
  }
  void Clear() { entries.clear(); }

  std::vector<Entry> entries;

 private:
  std::vector<EventID> ids_;
  std::unique_ptr<Halden::EventListener> listener_;
};

}  // namespace actors_test
