// Audio clips loaded through the catalogue by address: decoded, shared, released; a file that
// does not decode fails its load with the entry named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/audio_assets.h"
#include "engine/assets/catalog.h"
#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Writes a real wave file, a damaged ogg file and a manifest naming both into a temporary folder,
// then loads them through a catalogue with the audio loader registered. Both loads are started
// together and finished by one engine step, so a good and a bad file are judged side by side.
class AssetsAudio : public ::testing::Test {
 protected:
  AssetsAudio() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = test_support::MakeTempFolder("tonerun-assets-audio-" + std::string(info->name()) + ".");
    fs::create_directories(dir / "clips");
    // Samples are interleaved: 44100 values over 2 channels at 22050 Hz give the length of 1.0
    // checked below.
    std::vector<float> samples(2 * 22050, 0.25f);  // one second of stereo at 22050 Hz
    auto clip = engine::AudioClip::FromSamples("theme", std::move(samples), 2, 22050);
    engine::WriteAudioFile(dir / "clips/theme.wav", *clip, engine::AudioFileFormat::Wav);
    // The text begins with the marker of an Ogg page, so the file resembles its format but holds
    // no stream to decode.
    engine::WriteFile(dir / "clips/broken.ogg", "OggS but nothing after it");
    engine::WriteFile(dir / "catalog.json", R"({
      "catalog": 1,
      "entries": [
        { "address": "Clips/theme", "kind": "audio", "file": "clips/theme.wav" },
        { "address": "Clips/broken", "kind": "audio", "file": "clips/broken.ogg" }
      ]
    })");
  }
  ~AssetsAudio() override { fs::remove_all(dir); }

  fs::path dir;
  engine::Engine eng;
};

TEST_F(AssetsAudio, ClipsLoadByAddressAndBrokenFilesFailTheirLoad) {
  engine::CatalogOptions o;
  o.manifest = dir / "catalog.json";
  engine::AssetCatalog catalog(eng, o);
  engine::RegisterAudioAssets(catalog);
  auto theme = catalog.LoadAssetAsync<engine::AudioClip>("Clips/theme");
  auto broken = catalog.LoadAssetAsync<engine::AudioClip>("Clips/broken");
  EXPECT_FALSE(theme.IsDone()) << "completion comes on a later frame";
  eng.Step(0.02);
  ASSERT_TRUE(theme.Succeeded()) << theme.Error();
  EXPECT_EQ(theme.Result()->Name(), "theme");
  EXPECT_EQ(theme.Result()->Channels(), 2);
  EXPECT_DOUBLE_EQ(theme.Result()->Length(), 1.0);
  // The shared pointer must be taken before the release; it keeps the samples alive after the
  // catalogue has dropped its entry.
  engine::ClipPtr kept = theme.Shared();  // a source keeps playing what it holds
  EXPECT_TRUE(theme.Release());
  EXPECT_FALSE(catalog.IsLoaded("Clips/theme"));
  EXPECT_TRUE(kept->IsLoaded());

  EXPECT_EQ(broken.Status(), engine::AsyncStatus::Failed);
  EXPECT_NE(broken.Error().find("\"Clips/broken\""), std::string::npos) << broken.Error();
}

}  // namespace
