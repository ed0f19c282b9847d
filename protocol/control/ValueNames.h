#pragma once
// The names the operator sees for numbered values: the caption of each wall preset
// (index = preset number) and the name of each output resolution (index = the number
// "SRES " carries).
#include <array>
#include <string_view>

namespace mosaic {

inline constexpr std::array<std::string_view, 24> kPresetCaptions{
    "1x1", "2x2", "3x3", "4x4", "5x5", "6x6", "2x3", "3x2", "3x4", "4x2", "4x3", "4x5",
    "1x2", "2x1", "1x3", "3x1", "1x4", "4x1", "2x4", "3x5", "5x4", "5x3", "6x2", "6x3"};

inline constexpr std::array<std::string_view, 29> kResolutionNames{
    "640x480@60",  "480p60",         "576p50",         "800x600@60",   "848x480@60",
    "1024x768@60", "720p50",         "720p60",         "1280x768@60",  "1280x800@60",
    "1280x960@60", "1280x1024@60",   "1360x768@60",    "1366x768@60",  "1400x1050@60",
    "1440x900@60", "1600x900RB@60",  "1600x1200@60",   "1680x1050@60", "1080p50",
    "1080p60",     "1920x1200RB@60", "2048x1152RB@60", "1080I50",      "1080I60",
    "1080p24",     "1080p25",        "1080p30",        "Native"};

}  // namespace mosaic
