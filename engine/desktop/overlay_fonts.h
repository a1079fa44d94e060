#pragma once
// The fonts the window's text is drawn (and measured) with, in the order they are tried.

namespace engine::desktop {

inline constexpr const char* kTextFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// For the code points the text font lacks (Chinese, Japanese), when installed.
inline constexpr const char* kCjkFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};

}  // namespace engine::desktop
