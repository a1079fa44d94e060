#include <gtest/gtest.h>

#include "engine/device/device.h"

namespace {

using engine::Device;
using engine::SystemLanguage;

TEST(Device, LocalesMapToSystemLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  for (const Case& c : {Case{"en_US.UTF-8", SystemLanguage::English},
                        Case{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
                        Case{"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
                        Case{"zh-Hant-HK", SystemLanguage::ChineseTraditional},
                        Case{"ja_JP", SystemLanguage::Japanese}, Case{"zh", SystemLanguage::Chinese},
                        Case{"C.UTF-8", SystemLanguage::Unknown}, Case{"", SystemLanguage::Unknown},
                        Case{"xx_YY", SystemLanguage::Unknown}})
    EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Device, FactsCanBeSetAndReset) {
  engine::DeviceFacts facts;
  facts.systemMemoryMB = 3000;
  facts.language = SystemLanguage::ChineseSimplified;
  Device::Set(facts);
  EXPECT_EQ(Device::Facts().systemMemoryMB, 3000);
  Device::ResetToHost();
  EXPECT_GT(Device::Facts().systemMemoryMB, 0);
  EXPECT_EQ(Device::Facts().reachability, engine::NetworkReachability::NotReachable);
}

}  // namespace
