// The table of the scene event sheets: a row a scene, with its triggers, target scene, crossfade
// and timer. SceneEventSheet registers a class per row and runs its row; the content build reads it
// too.
#pragma once

#include <cstdint>

namespace scripts {

struct SceneSheetRow {
    std::int32_t scene;
    const char* triggers;  // in registration order: 'm' mouse press, 'k' any key, 't' timer
    std::int32_t target;
    double crossfade;  // seconds
    double timeoutMs;
};

// The game's 29 sheets: scenes 3 and 6 to 33.
inline constexpr SceneSheetRow SCENE_SHEETS[] = {
    {3, "", 0, 0, 0},         {6, "", 0, 0, 0},          {7, "", 0, 0, 0},           {8, "", 0, 0, 0},
    {9, "mkt", 15, 0.01, 1000}, {10, "", 0, 0, 0},       {11, "", 0, 0, 0},          {12, "mk", 13, 0.1, 0},
    {13, "mk", 14, 0.1, 0},   {14, "mk", 15, 0.1, 0},    {15, "", 0, 0, 0},          {16, "kmt", 15, 0.01, 4500},
    {17, "", 0, 0, 0},        {18, "", 0, 0, 0},         {19, "", 0, 0, 0},          {20, "", 0, 0, 0},
    {21, "", 0, 0, 0},        {22, "", 0, 0, 0},         {23, "km", 9, 0.5, 0},      {24, "", 0, 0, 0},
    {25, "", 0, 0, 0},        {26, "", 0, 0, 0},         {27, "", 0, 0, 0},          {28, "", 0, 0, 0},
    {29, "", 0, 0, 0},        {30, "", 0, 0, 0},         {31, "", 0, 0, 0},          {32, "km", 15, 0.01, 0},
    {33, "", 0, 0, 0},
};

// The row of a scene; null for a scene without a sheet.
const SceneSheetRow* sceneSheetRow(std::int32_t scene);

}  // namespace scripts
