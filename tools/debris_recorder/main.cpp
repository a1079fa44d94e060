// debris_recorder: bakes the break of a debris template into a recording (a BrokenMovingAsset
// document), as the editor's recorder does: the chunks are thrown out from a hit point behind
// them, fall under gravity, bounce on the road and tumble, and every chunk's local pose is
// written once per frame. The game replays the recording; no physics runs at play time.
//
//   debris_recorder [--frames N] [--frame-rate R] [--seed S] OUT.json
//
// Defaults: 45 frames at 30 per second, seed 1, the eight chunks of the obstacle barrier
// (a 2 × 2 × 2 split of its 2.4 × 1.6 × 0.5 block). The bundled recording is
// assets/prefabs/debris/obstacle_recording.json; rewrite it with
//   build/dev/tools/debris_recorder assets/prefabs/debris/obstacle_recording.json
// Exit status: 0 written, 2 usage.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/math/random.h"
#include "engine/math/types.h"

namespace {

struct Chunk {
  engine::Vec3 position, velocity, angles, spin;
};

std::string Number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(v));
  std::string s = buffer;
  if (s == "-0.0000") s = "0.0000";
  return s;
}

std::string Point(const engine::Vec3& p) { return "[" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + "]"; }

}  // namespace

int main(int argc, char** argv) {
  int frames = 45;
  int frameRate = 30;
  int seed = 1;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--frame-rate") == 0 && i + 1 < argc) frameRate = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) seed = std::atoi(argv[++i]);
    else if (argv[i][0] != '-' && out.empty()) out = argv[i];
    else out.clear(), frames = 0;
  }
  if (out.empty() || frames < 1 || frames > 10000 || frameRate < 1 || frameRate > 1000) {
    std::fprintf(stderr, "usage: debris_recorder [--frames N] [--frame-rate R] [--seed S] OUT.json\n");
    return 2;
  }
  const float frameTime = 1.f / static_cast<float>(frameRate);
  engine::Random random(seed);
  const engine::Vec3 hitPoint{0.f, 0.6f, -1.2f};  // behind the barrier, where the rider strikes
  const float power = 15.f, gravity = -20.f, drag = 0.8f;

  std::vector<Chunk> chunks;
  for (int ix = 0; ix < 2; ++ix)
    for (int iy = 0; iy < 2; ++iy)
      for (int iz = 0; iz < 2; ++iz) {
        Chunk c;
        c.position = {ix ? 0.6f : -0.6f, iy ? 1.2f : 0.4f, iz ? 0.125f : -0.125f};
        engine::Vec3 away = c.position - hitPoint;
        away = away / std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
        c.velocity = away * (power * random.Range(0.6f, 1.f)) + engine::Vec3{0.f, random.Range(2.f, 6.f), 0.f};
        c.angles = {0.f, 0.f, 0.f};
        c.spin = {random.Range(-720.f, 720.f), random.Range(-360.f, 360.f), random.Range(-720.f, 720.f)};
        chunks.push_back(c);
      }
  std::vector<Chunk> original = chunks;
  std::vector<std::vector<engine::Vec3>> positions(chunks.size()), angles(chunks.size());
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < chunks.size(); ++i) {
      positions[i].push_back(chunks[i].position);
      angles[i].push_back(chunks[i].angles);
    }
    // Eight sub-steps per recorded frame.
    const float dt = frameTime / 8.f;
    for (int s = 0; s < 8; ++s)
      for (Chunk& c : chunks) {
        c.velocity.y += gravity * dt;
        c.velocity *= 1.f - drag * dt * 0.25f;
        c.position += c.velocity * dt;
        if (c.position.y < 0.2f) {  // the road: bounce, lose speed, spin slower
          c.position.y = 0.2f;
          c.velocity.y = -c.velocity.y * 0.35f;
          c.velocity.x *= 0.7f;
          c.velocity.z *= 0.7f;
          c.spin *= 0.6f;
        }
        c.angles += c.spin * dt;
      }
  }

  char exact[32];
  std::snprintf(exact, sizeof exact, "%.9g", static_cast<double>(frameTime));
  std::string text = "{\n  \"frameTime\": " + std::string(exact) + ",\n  \"time\": " +
                     Number(frameTime * static_cast<float>(frames)) + ",\n";
  auto lists = [&](const char* key, const std::vector<std::vector<engine::Vec3>>& data) {
    text += std::string("  \"") + key + "\": [\n";
    for (size_t i = 0; i < data.size(); ++i) {
      text += "    [";
      for (size_t f = 0; f < data[i].size(); ++f) text += (f ? ", " : "") + Point(data[i][f]);
      text += i + 1 < data.size() ? "],\n" : "]\n";
    }
    text += "  ],\n";
  };
  lists("positions", positions);
  lists("angles", angles);
  text += "  \"originalPosition\": [";
  for (size_t i = 0; i < original.size(); ++i) text += (i ? ", " : "") + Point(original[i].position);
  text += "],\n  \"originalAngles\": [";
  for (size_t i = 0; i < original.size(); ++i) text += (i ? ", " : "") + Point(original[i].angles);
  text += "]\n}\n";
  engine::WriteFileAtomic(out, text);
  std::printf("%s: %zu chunks, %d frames at 1/%d s\n", out.c_str(), chunks.size(), frames, frameRate);
  return 0;
}
