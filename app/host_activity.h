// Where the host application keeps the static methods the game calls.
#pragma once

/// JNI class path of the host's activity class; every host call goes to it.
inline constexpr char host_activity_class_path[] = "org/littlesurgeon/game/HostActivity";
