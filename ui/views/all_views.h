#pragma once
// Every generated view of every family, family by family in schema order.

#include <vector>

#include "ui/views/generated_view.h"

namespace Halden::UI::GenerateCode {

const std::vector<GeneratedView>& AllGeneratedViews();
// The view of that class name, or null.
const GeneratedView* FindGeneratedView(std::string_view name);

}  // namespace Halden::UI::GenerateCode
