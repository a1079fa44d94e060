/*
 * Keeps the pictures in the program as constant text, so showing them needs no image files. Each
 * constant views neighbouring string literals that the compiler joins into one unbroken Base64
 * text. The views point to static storage and stay valid for the whole run, and inline lets
 * several source files include them without duplicate definitions.
 */
#pragma once
// The debug console's pictures as Base64 PNG texts, decoded once on first use: the plain white
// square every tinted surface is drawn with, its framed twin for hovered and focused controls,
// the close and bin icons, and the game's console logo.

#include <string_view>

namespace Korvane::ConsoleImages {

// The break between the literals only keeps the lines short. A new picture must replace all the
// pieces together, including the closing '=' signs.
inline constexpr std::string_view Square =
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAYAAADED76LAAAAD0lEQVR42mP4TwAwjAwFAIS1/wHNOWXHAAAAAElFTk"
    "SuQmCC";
// Its counterpart in ConsoleBase::TextureNames is Square2 = 1, next to Square = 0.
inline constexpr std::string_view Square2 =
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAYAAADED76LAAAAGElEQVR42mP4TwAwgIibN29ixUNLAT4AADgZ7vl9S6"
    "5gAAAAAElFTkSuQmCC";
inline constexpr std::string_view Close =
    "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAZUlEQVR42u2WQQoAIAgE+/+n6xpFYWnrEjt3d4RILU"
    "UIsaB2pGTUAXT9FHAS4ql1B4XJbwLD5SfBz+QWwXP5TgSTW5uADym4PL0B6veH/wCKGUAxBSn2AMUmDG2C6iDJPOuE"
    "+J8GL3m9XykvVt4AAAAASUVORK5CYII=";
// Matches the last value of TextureNames. The texture array in ConsoleBase has four places, so
// another icon needs a new value there and a larger array.
inline constexpr std::string_view Bin =
    "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAAP0lEQVR42u3WOwoAIAxEwdz/0noDP01kcV4pAacJpE"
    "ppjU0AbR/dBpC/dqu3kxkAAAAAAACAfMCzS+jfU0xdTZSjzF5PuYX+AAAAAElFTkSuQmCC";
// Not part of TextureNames: ConsoleBase asks its subclass for the logo text through LogoBase64 and
// keeps that texture in a field of its own.
inline constexpr std::string_view Logo =
    "iVBORw0KGgoAAAANSUhEUgAAAXAAAAAoCAYAAADns6ERAAADyUlEQVR42u3d6U8VZxiGcf5PrbVqrFqXuFVNbKttU3"
    "dNXVo1boC2arVWFAFXUKiIAgUV993Gqm1ttK3Ll9vzZJ4TJu8hTt4w4AGuO7m+OMwAJ/j7cnJmKioYY4wxxhhjjDHG"
    "GGOMMcYYY4wxxhjLfaNuSKO9D64njUn1oXVNGut95I2zriaN9yYUyvp+k3oka7I3xbosfZJqqjftUvb1Zl6UrFle7O"
    "8//zfJWuCFxxd2SsU+szqkz70vvEVWu7Q41ZfeV9YF6WsvvP4356Ul3lJvWVtvy70V1jlppbfKy/r9vj0rrU0V+/ps"
    "bJE2Wc3S5ubS87eckaytXuz1q5ska2dj0vv+/3DomHTYqz3a2xGvzmqQ6r3Y65+sk6xT1hGp0WvyTherlc7UZl//7G"
    "HJaj2UFPvzdByUOlNlff3FA9Il77LX83PSlVRXrf3SNe+6l3X92z9Jd7y7xfZK97z73gNrT/b1Hu2W/vAe/5j/39fz"
    "nZL1wvu3Ouk/7/9iVdJL75X32qqU3qQCcAAHcAAHcAAHcAAHcAAHcAAHcAAHcAAH8PwBz1oIeOz5E69IHxfriT/fEJ"
    "/uzegD9BDw2d1Jc7y8Ac/79Q0Bjz1/dQHx1a1Ja1pLzx9swLd5208nlTvgB49LNceSDO/Y8xsKiBc7Wl96/vHCv52o"
    "6y32+oZ4s9fSB+gh4Oe8Nq+/gHf/IlkGt5X3639zn3TLM7xjz39YQLzY732APtiAl92bnAAO4AAO4AAO4AAO4AAO4A"
    "AO4AAO4AAO4AA+7AAPjxvic60u6dOu0uMAni/g4XFDfIdX2QfoQx3wrA024OHxthrpvHehpvQ4gAM4gAM4gAM4gAM4"
    "gAM4gAM4gAM4gAM4gAM4gA9twMMZ4vO8+V0J3gP5QZ5YwIf7B3kqC1hXedWpAHxgAA9niLdbBaw7vIH8IM9IAzz2gz"
    "wADuAADuAADuAADuAADuAADuAADuAADuAADuB5Ax6u3N/EDAGPvT43swLwdy0W8Nhl3cyKNzEBHMABHMABHMABHMAB"
    "HMABHMABHMABHMABHMBHNuDheKBDeQFebjezAnAAB3AAB3AAB3AAB3AAB3AAB3AAB3AAB3AAB/DBBTwcDzXuH+Dhsm"
    "5mFW5dAfF1v0rrvQ3ed1ZL0vee4Z11PR5qHLeh9lDj8GZWeX+QJ9xAP9S42BPvqffnD0l/pfrb2iU98/7ZVfr9hv1D"
    "jQEcwAEcwAEcwAEcwAEcwAEcwAEcwAEcwEcA4IwxxhhjjDHGGGOsYuGDFSIiovILwImIhivgjDHGhsbeAvjnhncvJS"
    "ZAAAAAAElFTkSuQmCC";

}  // namespace Korvane::ConsoleImages
