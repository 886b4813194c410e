// Pieces of the examination screens' layout that several patients share, as
// rows a screen builds in its own creation order between rows of its own.
// Every row names its member of the screen `S`, scaled by ratios.
#pragma once

#include "framework/layout.h"

namespace framework::examination {

/// The face over the body (eyes, brows, lips) and the tool tray, patients 1 to 3.
/// The eyes blink once start_blinking() runs on them.
template <class S>
inline const SpriteRow<S> kFaceRows[] = {
    {&S::eyes, "eyes", "l1_eyes_01.png", 363.03f, 722.65f, 0},
    {&S::eyebrows, "eyebrows", "l1_eyebrow.png", 361.04f, 729.64f, 0},
    {&S::lips, "lips", "l1_sad_lips.png", 367.03f, 611.84f, 0},
    {&S::tool_tray, "tool_tray", "penal.png", 384, 95.68f, 4},
};

/// The hidden drop targets of the mask (mouth) and the lamp (eyes), every patient.
template <class S>
inline const SpriteRow<S> kFaceZoneRows[] = {
    {&S::target_zone_5, "target_zone_5", "pimple_dott.png", 366.03f, 634.80f, -1},
    {&S::target_zone_6, "target_zone_6", "pimple_dott.png", 364.03f, 708.68f, -1},
};

/// The heart panel in the tray, its monitor below the screen's bottom edge and
/// its probe, parked under the background.
template <class S>
inline const SpriteRow<S> kHeartPanelRows[] = {
    {&S::heart_panel_tool, "heart_panel_tool", "Heart_View_Panel_02.png", 419.94f, 73.72f, 5},
    {&S::ecg_view, "ecg_view", "ecg.png", 493.82f, -140, 5, kHidden},
    {&S::ecg_probe, "ecg_probe", "red-dot.png", 3500, 3500, -1, kVisible, 0.7f},
};

/// The stethoscope in the tray and its picture, parked and hidden.
template <class S>
inline const SpriteRow<S> kStethoscopeRows[] = {
    {&S::stethoscope_tool, "stethoscope_tool", "stethoscope_tool.png", 260.20f, 75.72f, 5},
    {&S::stethoscope, "stethoscope", "stethoscope.png", 2000, 2000, 5, kHidden},
};

/// The drip in the tray, its line parked and the tape already on the arm, hidden.
template <class S>
inline const SpriteRow<S> kDripRows[] = {
    {&S::blood_pipe_tool, "blood_pipe_tool", "bood_pipe_tool.png", 552.72f, 74.72f, 5},
    {&S::blood_pipe, "blood_pipe", "blood_pipe.png", 2000, 2000, 3},
    {&S::blood_pipe_bandage, "blood_pipe_bandage", "blood_pipe_bandage.png", 558.71f, 300.35f, 3,
     kHidden},
};

/// The mask in the tray and on the face (hidden), the lamp in the top right
/// corner and its beam (hidden), every patient.
template <class S>
inline const SpriteRow<S> kOxygenAndLampRows[] = {
    {&S::oxygen_tool, "oxygen_tool", "oxyzen_mouth_tool.png", 671.53f, 65.73f, 5},
    {&S::oxygen_mask, "oxygen_mask", "oxyzen_mouth.png", 243.23f, 541.95f, 5, kHidden},
    {&S::light_tool, "light_tool", "Heart_View_Light1.png", 758.38f, 933.31f, 5},
    {&S::light_beam, "light_beam", "Heart_View_Light_02.png", 533.75f, 786.55f, 5, kHidden},
};

}  // namespace framework::examination
