/*
 * Turns event identifiers into text for messages. EventIDName maps a known identifier to the
 * spelling of its enumerator, and the stream operator builds on it, falling back to the plain
 * number when there is no name. Neither keeps any state, so they can be called in any order.
 * EventListener's constructor relies on the operator when it reports a repeated identifier, which
 * is why an unknown value must still print something useful.
 */
#include "framework/events/event_id.h"

namespace Halden {

// The result points to a string literal: it stays valid for the whole run, must not be freed and
// costs no allocation. The compiler checks the case labels but not the strings, so renaming an
// enumerator means editing its text here by hand as well.
const char* EventIDName(EventID id) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new member that lacks its case; a default would usually silence that warning. Two labels
  // with the same value do not compile, so a number can never have two names.
  switch (id) {
    case EventID::Test: return "Test";
    case EventID::SimpleCmd: return "SimpleCmd";
    case EventID::EntryTutorialLevel: return "EntryTutorialLevel";
    case EventID::EntryTSplashRecommendLevel: return "EntryTSplashRecommendLevel";
    case EventID::EntryTestLevel: return "EntryTestLevel";
    case EventID::OpenPanel: return "OpenPanel";
    case EventID::ClosePanel: return "ClosePanel";
    case EventID::OpenSubPanel: return "OpenSubPanel";
    case EventID::LoadUiModel: return "LoadUiModel";
    case EventID::ShowStartTips: return "ShowStartTips";
    case EventID::TutorialNotice: return "TutorialNotice";
    case EventID::PlayFlyCoin: return "PlayFlyCoin";
    case EventID::OnPauseRetry: return "OnPauseRetry";
    case EventID::OnPauseBackMain: return "OnPauseBackMain";
    case EventID::OnPanelOpen: return "OnPanelOpen";
    case EventID::OnPanelClose: return "OnPanelClose";
    case EventID::OnCloseGameSkinSub: return "OnCloseGameSkinSub";
    case EventID::OnSearchInputSubmit: return "OnSearchInputSubmit";
    case EventID::OnMusicSubPanelClose: return "OnMusicSubPanelClose";
    case EventID::OnLevelProcessItemUpdate: return "OnLevelProcessItemUpdate";
    case EventID::ShowSearchBar: return "ShowSearchBar";
    case EventID::GetThreeOneReward: return "GetThreeOneReward";
    case EventID::PreviewMotor: return "PreviewMotor";
    case EventID::EquipMotor: return "EquipMotor";
    case EventID::BuyMotor: return "BuyMotor";
    case EventID::ChooseRole: return "ChooseRole";
    case EventID::ChangeShopTab: return "ChangeShopTab";
    case EventID::PreviewSkin: return "PreviewSkin";
    case EventID::EquipSkin: return "EquipSkin";
    case EventID::BuySkin: return "BuySkin";
    case EventID::ChooseSongListMusic: return "ChooseSongListMusic";
    case EventID::PreviewPet: return "PreviewPet";
    case EventID::EquipPet: return "EquipPet";
    case EventID::BuyPet: return "BuyPet";
    case EventID::DropPet: return "DropPet";
    case EventID::ClearUITrailParticleHitFx: return "ClearUITrailParticleHitFx";
    case EventID::ShowPetSkillInfo: return "ShowPetSkillInfo";
    case EventID::ZValueChanged: return "ZValueChanged";
    case EventID::ZValueChangedImmediately: return "ZValueChangedImmediately";
    case EventID::StartMoving: return "StartMoving";
    case EventID::OnFollowTimeChanged: return "OnFollowTimeChanged";
    case EventID::OnMotoLean: return "OnMotoLean";
    case EventID::OnTriggerPlatform: return "OnTriggerPlatform";
    case EventID::OnTriggerRushTone: return "OnTriggerRushTone";
    case EventID::OnHighStateChanged: return "OnHighStateChanged";
    // The prefix is part of the identity: StartGame is 45 and OnStartGame is 46, two separate
    // events. Shortening the texts would make such pairs look alike in a message; OnGameWin (69)
    // and GameWin (97), or OnGameFail (70) and GameFail (96), are further examples.
    case EventID::StartGame: return "StartGame";
    case EventID::OnStartGame: return "OnStartGame";
    case EventID::OnMotoDropDown: return "OnMotoDropDown";
    case EventID::TriggerPerfect: return "TriggerPerfect";
    case EventID::TriggerGreat: return "TriggerGreat";
    case EventID::TriggerMiss: return "TriggerMiss";
    case EventID::OnSongProgressChanged: return "OnSongProgressChanged";
    case EventID::OnScoreBlackboardChanged: return "OnScoreBlackboardChanged";
    case EventID::FinishCG: return "FinishCG";
    case EventID::Dead: return "Dead";
    case EventID::HitPlayer: return "HitPlayer";
    case EventID::DamagePlayer: return "DamagePlayer";
    case EventID::BeforeTriggerDamagePlayer: return "BeforeTriggerDamagePlayer";
    case EventID::TriggerObstacleBroken: return "TriggerObstacleBroken";
    case EventID::BeforeLightToneOnMiss: return "BeforeLightToneOnMiss";
    case EventID::HideBuilding: return "HideBuilding";
    case EventID::RemoveHideBuildingRange: return "RemoveHideBuildingRange";
    case EventID::AskChangeColor: return "AskChangeColor";
    case EventID::ReceiveChangeColor: return "ReceiveChangeColor";
    case EventID::OnBackMain: return "OnBackMain";
    case EventID::PlayMotoJumpDoneFx: return "PlayMotoJumpDoneFx";
    case EventID::PlayRoadFollowPlaneEffect: return "PlayRoadFollowPlaneEffect";
    case EventID::PlayRimEffect: return "PlayRimEffect";
    case EventID::PlayToneFx: return "PlayToneFx";
    case EventID::OnGameWin: return "OnGameWin";
    case EventID::OnGameFail: return "OnGameFail";
    case EventID::OnPlayerHpChanged: return "OnPlayerHpChanged";
    case EventID::OnBossAppearWarn: return "OnBossAppearWarn";
    case EventID::OnBossAppear: return "OnBossAppear";
    case EventID::OnBossDisappear: return "OnBossDisappear";
    case EventID::OnBossLiftTimeChanged: return "OnBossLiftTimeChanged";
    case EventID::OnBossHpChanged: return "OnBossHpChanged";
    case EventID::OnClaimNewMotorDelivery: return "OnClaimNewMotorDelivery";
    case EventID::OnPickToneSuccess: return "OnPickToneSuccess";
    case EventID::PickEnergyCube: return "PickEnergyCube";
    case EventID::OnEnergyChanged: return "OnEnergyChanged";
    case EventID::OnTotalEnergyChanged: return "OnTotalEnergyChanged";
    case EventID::OnPetSpell: return "OnPetSpell";
    case EventID::OnResidueCountChanged: return "OnResidueCountChanged";
    case EventID::OnTotalResidueCountChanged: return "OnTotalResidueCountChanged";
    case EventID::OnEnergyPickFull: return "OnEnergyPickFull";
    case EventID::OnLandMineAppear: return "OnLandMineAppear";
    case EventID::OnLandMineDisappear: return "OnLandMineDisappear";
    case EventID::OnObstacleAppear: return "OnObstacleAppear";
    case EventID::OnObstacleDisappear: return "OnObstacleDisappear";
    case EventID::ChangePet: return "ChangePet";
    case EventID::OnChangedPetLoadingStart: return "OnChangedPetLoadingStart";
    case EventID::OnChangedPetLoadingEnd: return "OnChangedPetLoadingEnd";
    case EventID::BossDead: return "BossDead";
    case EventID::OnDragInput: return "OnDragInput";
    case EventID::ShakeCamera: return "ShakeCamera";
    case EventID::GameFail: return "GameFail";
    case EventID::GameWin: return "GameWin";
    case EventID::GamePause: return "GamePause";
    case EventID::GameResume: return "GameResume";
    // The text follows the enumerator letter for letter, so a name seen in a message can be
    // searched for in the code. Changing the spelling only here would break that match.
    case EventID::GameRevivel: return "GameRevivel";
    case EventID::GameRetry: return "GameRetry";
    case EventID::TryMotor: return "TryMotor";
    case EventID::ChangeRoleSkin: return "ChangeRoleSkin";
    // The numbers jump from 103 to 106 at this point. The gap needs no case: a value of 104 or 105
    // matches no label and leaves the switch.
    case EventID::OnStageMotorShow: return "OnStageMotorShow";
    case EventID::OnStageRoleShow: return "OnStageRoleShow";
    case EventID::OnRateUsBack: return "OnRateUsBack";
    case EventID::OnRateUsSkip: return "OnRateUsSkip";
    case EventID::LoadResourceSucceed: return "LoadResourceSucceed";
  }
  // Reached by values without an enumerator. The enum has a fixed int32_t base, so a cast from any
  // such integer is legal and can arrive here, for example 104 or -1. Callers must test for
  // nullptr before using the result as text.
  return nullptr;
}

std::ostream& operator<<(std::ostream& out, EventID id) {
  // The test is needed because streaming a null const char* is not allowed. For identifier 97 the
  // name is found and "GameWin" is written.
  if (const char* name = EventIDName(id)) return out << name;
  // The cast selects the integer output; streaming id itself would call this same operator again
  // without end. Identifier 104 thus comes out as "104" on a stream with default formatting.
  return out << static_cast<int32_t>(id);
}

}  // namespace Halden
