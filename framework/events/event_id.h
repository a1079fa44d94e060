#pragma once
// The identifiers of every notice of the event centre. The numbers are fixed: other code,
// stored data and tools cite them. 104 and 105 are unassigned.
//
// The comment beside each member is the data its raisers box: "none" means no data (an empty
// std::any); "not raised" means nothing raises it (handlers may still compare against it).
// Shared records (ScoreBlackboard, BeforeEventMessage, ThreeOneRewardModel, ...) travel as
// std::shared_ptr, so a handler's change reaches the raiser; value data travels as a copy.

#include <cstdint>
#include <ostream>

namespace Halden {

enum class EventID : int32_t {
  Test = 0,  // not raised
  SimpleCmd = 1,  // not raised
  EntryTutorialLevel = 2,  // int: tutorial level id
  EntryTSplashRecommendLevel = 3,  // an action, run if the level entry is cancelled
  EntryTestLevel = 4,  // EntryTestLevelOption
  OpenPanel = 5,  // not raised
  ClosePanel = 6,  // not raised
  OpenSubPanel = 7,  // not raised
  LoadUiModel = 8,  // not raised
  ShowStartTips = 9,  // an action handed to the in-game start tips
  TutorialNotice = 10,  // TutorialNoticeType
  PlayFlyCoin = 11,  // PlayFlyCoinMsg
  OnPauseRetry = 12,  // none
  OnPauseBackMain = 13,  // not raised
  OnPanelOpen = 14,  // PanelType
  OnPanelClose = 15,  // PanelType
  OnCloseGameSkinSub = 16,  // none
  OnSearchInputSubmit = 17,  // string: the search text
  OnMusicSubPanelClose = 18,  // none
  OnLevelProcessItemUpdate = 19,  // none
  ShowSearchBar = 20,  // none
  GetThreeOneReward = 21,  // ThreeOneRewardModel
  PreviewMotor = 22,  // int: motor id
  EquipMotor = 23,  // int: motor id
  BuyMotor = 24,  // int: motor id
  ChooseRole = 25,  // int: role id
  ChangeShopTab = 26,  // ShopTabType
  PreviewSkin = 27,  // int: skin id
  EquipSkin = 28,  // int: skin id
  BuySkin = 29,  // int: skin id
  ChooseSongListMusic = 30,  // string: music id
  PreviewPet = 31,  // int: pet id
  EquipPet = 32,  // int: pet id
  BuyPet = 33,  // int: pet id
  DropPet = 34,  // int: pet id
  ClearUITrailParticleHitFx = 35,  // ClearUITrailParticleHitFxMessage
  ShowPetSkillInfo = 36,  // ShowPetSkillInfoMessage
  ZValueChanged = 37,  // float
  ZValueChangedImmediately = 38,  // float
  StartMoving = 39,  // none
  OnFollowTimeChanged = 40,  // none
  OnMotoLean = 41,  // float
  OnTriggerPlatform = 42,  // OnTriggerPlatformMsg
  OnTriggerRushTone = 43,  // none
  OnHighStateChanged = 44,  // bool
  StartGame = 45,  // none
  OnStartGame = 46,  // none
  OnMotoDropDown = 47,  // none
  TriggerPerfect = 48,  // ScoreBlackboard
  TriggerGreat = 49,  // ScoreBlackboard
  TriggerMiss = 50,  // ScoreBlackboard
  OnSongProgressChanged = 51,  // float
  OnScoreBlackboardChanged = 52,  // ScoreBlackboard
  FinishCG = 53,  // the Character component
  Dead = 54,  // none
  HitPlayer = 55,  // none
  DamagePlayer = 56,  // none
  BeforeTriggerDamagePlayer = 57,  // BeforeEventMessage
  TriggerObstacleBroken = 58,  // BrokenPoint of BrokenManager
  BeforeLightToneOnMiss = 59,  // BeforeLightToneOnMissDataMessage
  HideBuilding = 60,  // HideBuildingMessage
  RemoveHideBuildingRange = 61,  // RemoveHideBuildingRangeMessage
  AskChangeColor = 62,  // AskChangeColorMessage
  ReceiveChangeColor = 63,  // ReceiveChangeColorMessage
  OnBackMain = 64,  // none
  PlayMotoJumpDoneFx = 65,  // the transform of the motor's MotoJump component
  PlayRoadFollowPlaneEffect = 66,  // PlayRoadFollowPlaneEffectMsg
  PlayRimEffect = 67,  // none
  PlayToneFx = 68,  // PlayToneFxMsg
  OnGameWin = 69,  // none
  OnGameFail = 70,  // none
  OnPlayerHpChanged = 71,  // none
  OnBossAppearWarn = 72,  // int
  OnBossAppear = 73,  // OnBossAppearMessage
  OnBossDisappear = 74,  // none
  OnBossLiftTimeChanged = 75,  // OnBossLiftTimeChangedMessage
  OnBossHpChanged = 76,  // OnBossHpChangedMessage
  OnClaimNewMotorDelivery = 77,  // none
  OnPickToneSuccess = 78,  // OnPickToneSuccessMessage
  PickEnergyCube = 79,  // PickEnergyCubeMessage
  OnEnergyChanged = 80,  // OnEnergyChangedMessage
  OnTotalEnergyChanged = 81,  // the PetBlackboard
  OnPetSpell = 82,  // none
  OnResidueCountChanged = 83,  // OnResidueCountChangedMessage
  OnTotalResidueCountChanged = 84,  // the PetBlackboard
  OnEnergyPickFull = 85,  // OnEnergyPickFullMessage
  OnLandMineAppear = 86,  // OnLandMineAppearMessage
  OnLandMineDisappear = 87,  // OnLandMineDisappearMessage
  OnObstacleAppear = 88,  // OnObstacleAppearMessage
  OnObstacleDisappear = 89,  // OnObstacleDisappearMessage
  ChangePet = 90,  // ChangePetMessage
  OnChangedPetLoadingStart = 91,  // none
  OnChangedPetLoadingEnd = 92,  // none
  BossDead = 93,  // none
  OnDragInput = 94,  // float
  ShakeCamera = 95,  // ShakeCameraData
  GameFail = 96,  // none, or GameFailMessage
  GameWin = 97,  // none
  GamePause = 98,  // none
  GameResume = 99,  // none
  GameRevivel = 100,  // none
  GameRetry = 101,  // RetryFrom
  TryMotor = 102,  // TryMotorMsg
  ChangeRoleSkin = 103,  // int: skin id
  OnStageMotorShow = 106,  // not raised
  OnStageRoleShow = 107,  // not raised
  OnRateUsBack = 108,  // none
  OnRateUsSkip = 109,  // none
  LoadResourceSucceed = 110,  // none
};

// The member's name ("GameWin"), or nullptr for a value outside the table.
const char* EventIDName(EventID id);

// The name, or the number for a value outside the table.
std::ostream& operator<<(std::ostream& out, EventID id);

}  // namespace Halden
