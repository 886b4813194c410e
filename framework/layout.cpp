#include "framework/layout.h"

#include <cstdio>

namespace framework {

std::string numbered(const char* pattern, int n) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

std::vector<std::string> numbered_frames(const char* pattern, int first, int last) {
    std::vector<std::string> frames;
    for (int n = first; n <= last; ++n) frames.push_back(numbered(pattern, n));
    return frames;
}

}  // namespace framework
