/*
 * Checks the mapping from locale text to a language, the replacing of the device facts, and the
 * identifier derived for the host. The facts are reached through static calls and shared by the
 * whole process, so a test that sets them has to reset them before it ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/device/device.h"

namespace {

using engine::Device;
using engine::SystemLanguage;

TEST(Device, LocalesMapToSystemLanguages) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // A region or a script can pick the Chinese variant, while a bare "zh" stays general. Both
  // separators are accepted.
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

TEST(Device, TheIdentifierIsStableAndNeverTheMachineIdItself) {
  const std::string first = Device::ReadHost().uniqueIdentifier;
  EXPECT_EQ(Device::ReadHost().uniqueIdentifier, first);
  EXPECT_EQ(first.size(), 32u);
  std::ifstream in("/etc/machine-id");
  std::string machine;
  if (in && std::getline(in, machine) && !machine.empty()) {
    EXPECT_NE(first, machine);
    // A search for the first eight characters also catches an identifier that contains just a part
    // of the machine id, which the comparison above would let through.
    EXPECT_EQ(first.find(machine.substr(0, 8)), std::string::npos);
  }
}

}  // namespace
