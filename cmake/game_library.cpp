// Anchor translation unit of the game library, so the library exists before any
// subsystem folder has sources of its own.
namespace Korvane {
int GameLibraryAnchor() { return 0; }
}  // namespace Korvane
