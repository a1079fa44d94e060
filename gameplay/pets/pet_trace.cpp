/*
 * Turns the riding pet's notices into short text lines for a trace. A nested Listener subscribes
 * to five event ids, unpacks each payload, reads the pet's blackboard during the notice and hands
 * one finished line to the Teller. Nothing is kept between notices, so each line stands on its
 * own.
 */
#include "gameplay/pets/pet_trace.h"

#include <any>
#include <vector>

#include "data/tables/table_helper.h"
#include "framework/events/event_interfaces.h"
#include "framework/events/event_listener.h"
#include "gameplay/pets/pet.h"
#include "gameplay/pets/pet_messages.h"

namespace Korvane {

using Halden::EventID;

class PetTrace::Listener final : public Halden::IHandleEvent {
 public:
  explicit Listener(Teller tell) : tell_(std::move(tell)) {
    listener_ = std::make_unique<Halden::EventListener>(this, true);
  }
  // The EventListener was given this object's address, so it is disposed of before the object
  // goes.
  ~Listener() override { listener_->Dispose(); }

  std::vector<EventID> EventList() override {
    return {EventID::ShowPetSkillInfo, EventID::OnEnergyChanged, EventID::OnResidueCountChanged,
            EventID::OnEnergyPickFull, EventID::OnPetSpell};
  }

  void HandleEvent(EventID id, const std::any& data) override {
    switch (id) {
      case EventID::ShowPetSkillInfo:
        // The pointer form of any_cast gives null for another payload type, so a notice without
        // the expected record or blackboard is passed over and does not throw.
        if (const auto* m = std::any_cast<ShowPetSkillInfoMessage>(&data); m && m->Blackboard) {
          const PetBlackboard& b = *m->Blackboard;
          const auto& skill = b.GetTablePetSkill();
          const auto& pet = Halden::Excel2Json::Export::TableHelper::AllTables().FindTablePetById(b.PetId);
          tell_("pet: " + pet.Name + " rides at level " + std::to_string(skill.Level) + " (" + skill.Name + ", " +
                skill.Proto + "), energy " + Count(b.Energy, b.TotalEnergy) + ", charges " +
                Count(b.ResidueCount, b.TotalResidueCount) + ", skill display " + std::to_string(m->Style));
        }
        return;
      case EventID::OnEnergyChanged:
        // A change of 0 is not told. With Modify 5 and a blackboard at 15 of 100 the line reads
        // "pet: energy 15 of 100 (+5)".
        if (const auto* m = std::any_cast<OnEnergyChangedMessage>(&data); m && m->Blackboard && m->Modify != 0)
          tell_("pet: energy " + Count(m->Blackboard->Energy, m->Blackboard->TotalEnergy) + " (" + Signed(m->Modify) + ")");
        return;
      case EventID::OnResidueCountChanged:
        if (const auto* m = std::any_cast<OnResidueCountChangedMessage>(&data); m && m->Blackboard && m->Modify != 0)
          tell_("pet: charges " + Count(m->Blackboard->ResidueCount, m->Blackboard->TotalResidueCount) + " (" +
                Signed(m->Modify) + ")");
        return;
      case EventID::OnEnergyPickFull:
        tell_("pet: the gauge is full: no cube");
        return;
      case EventID::OnPetSpell:
        tell_("pet: casts its skill");
        return;
      default:
        return;
    }
  }

 private:
  static std::string Count(int32_t value, int32_t total) { return std::to_string(value) + " of " + std::to_string(total); }
  // Only a positive number needs its sign added, since to_string writes the minus itself.
  static std::string Signed(int32_t value) { return (value > 0 ? "+" : "") + std::to_string(value); }

  Teller tell_;
  std::unique_ptr<Halden::EventListener> listener_;
};

PetTrace::PetTrace(Teller tell) : listener_(std::make_unique<Listener>(std::move(tell))) {}
PetTrace::~PetTrace() = default;

}  // namespace Korvane
