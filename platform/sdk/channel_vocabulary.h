#pragma once
// The channel vocabulary of the build configuration: the store channel (`AppChannel`, kept
// with the game data, which keys tables on it), the kind of build and the store sub-channels
// a channel SDK reports. Each enumeration has one name table: its members' names are the texts
// of the configuration file and of the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/services/app_channel.h"
#include "framework/utils/enum_traits.h"

namespace Orvex {

using Korvane::AppChannel;

enum class BuildType : int32_t { Base = 0, Alpha = 1, Beta = 2, RC = 3, Release = 4 };

// A store sub-channel by the numeric id its channel SDK reports. The ids have gaps; `Unknown`
// is what is reported without a channel SDK. Names that would begin with a digit keep a
// leading '_'.
enum class ChannelName : int32_t {
  Unknown = -1,
  Tezrin = 1000,
  UC = 1001,
  _360 = 1003,
  Baidu = 1004,
  XiaoMi = 1005,
  _4399 = 1006,
  Oppo = 1007,
  Vivo = 1008,
  Huawei = 1012,
  Meizu = 1019,
  YingYongBao = 1041,
  XiaoQi = 1055,
  Nubia = 1131,
  UCSingle = 1137,
  KuaiShou = 1158,
  HuaWei_Sea = 1182,
  PelmoKESTA = 1199,
  _233LeYuan = 1208,
  GuangGaoQuDao = 1238,
  TapTap = 1239,
  BanHaoZhuanYong = 2000,
  DouYinFaXingRen_AD = 2003,
  HaoYouKuaiBao_AD = 2004,
  KuaiShou_AD = 2005,
  JvLiang_AD = 2006,
  Sigmob_AD = 2007,
  Mintegral_AD = 2008,
  MoMoYu_AD = 2009,
  KuKuPao_AD = 2010,
  _233_AD = 2011,
  KuaiShou_KESTA = 2012,
  JinRiTouTiao_KESTA = 2013,
  Sigmob_KESTA = 2014,
  Mintegral_KESTA = 2015,
  Tencent_KESTA = 2016,
  _7723_KESTA = 2017,
  _7723_AD = 2018,
  _4399_AD = 2019,
  TapTap_KESTA = 2020,
  MoMoYu_KESTA = 2021,
  HaoYouKuaiBao_KESTA = 2022,
  YingYongHui_KESTA = 2023,
  KuKuPao_KESTA = 2024,
  DouYinFaXingRen_KESTA = 2025,
  _233_KESTA = 2026,
  HuaWeiYingYong = 2027,
  TapTap_AD = 2028,
  DouYinZhiBo_Unite = 2029,
  BaiZeHuDong = 2030,
  MiGu_KESTA = 2034,
  Ohayoo_AD = 2035,
  Honor_Sea = 2037,
  BiliBili = 2038,
  MoMoYu_Unite = 2039,
  WuFanYouXiTing = 2046,
};

}  // namespace Orvex

namespace Halden {

template <>
struct EnumTraits<Orvex::BuildType> {
  using E = Orvex::BuildType;
  static constexpr std::string_view kName = "Orvex.BuildType";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::Base, "Base"}, {E::Alpha, "Alpha"}, {E::Beta, "Beta"}, {E::RC, "RC"}, {E::Release, "Release"}};
};

template <>
struct EnumTraits<Orvex::ChannelName> {
  using E = Orvex::ChannelName;
  static constexpr std::string_view kName = "Orvex.ChannelName";
  static constexpr EnumEntry<E> kEntries[] = {
      {E::Unknown, "Unknown"},
      {E::Tezrin, "Tezrin"},
      {E::UC, "UC"},
      {E::_360, "_360"},
      {E::Baidu, "Baidu"},
      {E::XiaoMi, "XiaoMi"},
      {E::_4399, "_4399"},
      {E::Oppo, "Oppo"},
      {E::Vivo, "Vivo"},
      {E::Huawei, "Huawei"},
      {E::Meizu, "Meizu"},
      {E::YingYongBao, "YingYongBao"},
      {E::XiaoQi, "XiaoQi"},
      {E::Nubia, "Nubia"},
      {E::UCSingle, "UCSingle"},
      {E::KuaiShou, "KuaiShou"},
      {E::HuaWei_Sea, "HuaWei_Sea"},
      {E::PelmoKESTA, "PelmoKESTA"},
      {E::_233LeYuan, "_233LeYuan"},
      {E::GuangGaoQuDao, "GuangGaoQuDao"},
      {E::TapTap, "TapTap"},
      {E::BanHaoZhuanYong, "BanHaoZhuanYong"},
      {E::DouYinFaXingRen_AD, "DouYinFaXingRen_AD"},
      {E::HaoYouKuaiBao_AD, "HaoYouKuaiBao_AD"},
      {E::KuaiShou_AD, "KuaiShou_AD"},
      {E::JvLiang_AD, "JvLiang_AD"},
      {E::Sigmob_AD, "Sigmob_AD"},
      {E::Mintegral_AD, "Mintegral_AD"},
      {E::MoMoYu_AD, "MoMoYu_AD"},
      {E::KuKuPao_AD, "KuKuPao_AD"},
      {E::_233_AD, "_233_AD"},
      {E::KuaiShou_KESTA, "KuaiShou_KESTA"},
      {E::JinRiTouTiao_KESTA, "JinRiTouTiao_KESTA"},
      {E::Sigmob_KESTA, "Sigmob_KESTA"},
      {E::Mintegral_KESTA, "Mintegral_KESTA"},
      {E::Tencent_KESTA, "Tencent_KESTA"},
      {E::_7723_KESTA, "_7723_KESTA"},
      {E::_7723_AD, "_7723_AD"},
      {E::_4399_AD, "_4399_AD"},
      {E::TapTap_KESTA, "TapTap_KESTA"},
      {E::MoMoYu_KESTA, "MoMoYu_KESTA"},
      {E::HaoYouKuaiBao_KESTA, "HaoYouKuaiBao_KESTA"},
      {E::YingYongHui_KESTA, "YingYongHui_KESTA"},
      {E::KuKuPao_KESTA, "KuKuPao_KESTA"},
      {E::DouYinFaXingRen_KESTA, "DouYinFaXingRen_KESTA"},
      {E::_233_KESTA, "_233_KESTA"},
      {E::HuaWeiYingYong, "HuaWeiYingYong"},
      {E::TapTap_AD, "TapTap_AD"},
      {E::DouYinZhiBo_Unite, "DouYinZhiBo_Unite"},
      {E::BaiZeHuDong, "BaiZeHuDong"},
      {E::MiGu_KESTA, "MiGu_KESTA"},
      {E::Ohayoo_AD, "Ohayoo_AD"},
      {E::Honor_Sea, "Honor_Sea"},
      {E::BiliBili, "BiliBili"},
      {E::MoMoYu_Unite, "MoMoYu_Unite"},
      {E::WuFanYouXiTing, "WuFanYouXiTing"},
  };
};

}  // namespace Halden
