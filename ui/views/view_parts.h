#pragma once
// Registers what the views need of the object layouts and of the minimal test templates: the
// "MultiImageButton" component, and the test-template builder of a button (an image as its
// target graphic). Call once before reading templates or making test templates.

namespace Halden::UI::GenerateCode {
void RegisterViewParts();
}
