#pragma once
// The puzzle room's numbered picture names, from a printf pattern with one or two numbers
// ("P4_Table%dBook.png", "P2_JigsawUse%d_%d.png").
#include <cstdio>
#include <string>

inline std::string pictureName(const char* pattern, int a, int b = 0) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}
